/*
 * Keeps a copy of the dark setting. Settings::changed() fires for other preferences too, so the
 * copy is compared first and darkChanged() is emitted only for a real switch.
 */
#include "suite_style.h"

#include "settings.h"

SuiteStyle::SuiteStyle(Settings *settings, QObject *parent) : QObject(parent)
{
    if (!settings)
        return;
    m_dark = settings->dark();
    connect(settings, &Settings::changed, this, [this, settings] {
        if (settings->dark() == m_dark)
            return;
        m_dark = settings->dark();
        emit darkChanged();
    });
}

SuiteStyle *SuiteStyle::create(QQmlEngine *, QJSEngine *)
{
    return new SuiteStyle(Settings::instance());
}
