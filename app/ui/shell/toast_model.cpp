/*
 * Holds the current notice and hides it when a single-shot timer ends; show() restarts that timer,
 * so a replacement gets its full time on screen.
 */
#include "toast_model.h"

ToastModel::ToastModel(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(durationMs);
    connect(&m_timer, &QTimer::timeout, this, &ToastModel::dismiss);
}

void ToastModel::show(const QString &text)
{
    m_text = text;
    m_shown = true;
    ++m_serial;
    m_timer.start();
    emit changed();
    emit posted();
}

void ToastModel::dismiss()
{
    m_timer.stop();
    if (!m_shown)
        return;
    m_shown = false;
    emit changed();
}
