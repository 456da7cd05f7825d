#include "toolkit_translations.h"

#include "settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>

ToolkitTranslations::ToolkitTranslations(QQmlEngine *engine, QObject *parent)
    : QObject(parent), m_engine(engine)
{
    connect(Settings::instance(), &Settings::changed, this, &ToolkitTranslations::apply);
    apply();
}

ToolkitTranslations::~ToolkitTranslations()
{
    if (!m_language.isEmpty())
        QCoreApplication::removeTranslator(&m_translator);
}

QString ToolkitTranslations::folder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void ToolkitTranslations::apply()
{
    const QString lang = Settings::instance()->lang();
    if (lang == m_asked)
        return;
    m_asked = lang;
    if (!m_language.isEmpty()) {
        QCoreApplication::removeTranslator(&m_translator);
        m_language.clear();
    }
    // The toolkit's sizes and dates too ("Kio", "3 janv. 2027"); the program's own numbers do not
    // depend on it.
    QLocale::setDefault(lang == QLatin1String("fr") ? QLocale(QLocale::French, QLocale::France)
                                                    : QLocale(QLocale::English, QLocale::UnitedStates));
    // English is the toolkit's own language; "qt_fr" brings the catalogues of every Qt module.
    if (lang != QLatin1String("en") &&
        m_translator.load(QLocale(lang), QStringLiteral("qt"), QStringLiteral("_"), folder()) &&
        QCoreApplication::installTranslator(&m_translator))
        m_language = lang;
    if (m_engine)
        m_engine->retranslate();
}
