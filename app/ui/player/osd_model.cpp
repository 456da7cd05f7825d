/*
 * Holds one message with its countdown: show restarts it, and the timeout and callers share clear.
 */
#include "osd_model.h"

OsdModel::OsdModel(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(durationMs);
    connect(&m_timer, &QTimer::timeout, this, &OsdModel::clear);
}

void OsdModel::show(const QString &text, const QString &icon)
{
    m_text = text;
    m_icon = icon;
    m_timer.start();
    emit changed();
}

void OsdModel::clear()
{
    m_timer.stop();
    if (m_text.isEmpty())
        return;
    // The icon is kept, as shown() looks at the text alone.
    m_text.clear();
    emit changed();
}
