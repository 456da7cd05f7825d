#pragma once

#include "settings.h"

#include <QString>

// Switches the interface language for one scope and puts the previous one back.
class LanguageGuard
{
public:
    explicit LanguageGuard(const QString &lang) : m_before(Settings::instance()->lang())
    {
        Settings::instance()->update(Settings::Changes{.lang = lang});
    }
    ~LanguageGuard() { Settings::instance()->update(Settings::Changes{.lang = m_before}); }
    LanguageGuard(const LanguageGuard &) = delete;
    LanguageGuard &operator=(const LanguageGuard &) = delete;

private:
    QString m_before;
};
