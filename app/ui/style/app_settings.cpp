/*
 * Stands between QML and Settings without keeping a copy of any value. Reads go to m_settings and
 * fall back to an empty, false or zero value when that pointer is null, or to the first palette
 * colour for color(); writes are then dropped. A write reaches QML again only by the round trip:
 * Settings takes the update, emits changed, and the signal forwarded by the constructor makes
 * bindings read anew.
 */
#include "app_settings.h"

#include "settings.h"

#include <QJSEngine>
#include <QQmlEngine>

AppSettings::AppSettings(Settings *settings, QJSEngine *engine, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    // Both functions are built once and kept, so tr() only chooses which to hand out: called with
    // ("Oui", "Yes"), m_trFr returns "Oui" and m_trEn returns "Yes".
    if (engine) {
        m_trFr = engine->evaluate(QStringLiteral("(function (fr, en) { return fr; })"));
        m_trEn = engine->evaluate(QStringLiteral("(function (fr, en) { return en; })"));
    }
    // One signal notifies for every property that is not constant, so a change to any setting
    // makes QML read all the bound ones again.
    if (m_settings)
        connect(m_settings, &Settings::changed, this, &AppSettings::changed);
}

AppSettings *AppSettings::create(QQmlEngine *, QJSEngine *js)
{
    // No parent is given: the QML engine takes ownership of a singleton that create() returns.
    return new AppSettings(Settings::instance(), js);
}

QString AppSettings::lang() const
{
    return m_settings ? m_settings->lang() : QString();
}

QString AppSettings::accent() const
{
    return m_settings ? m_settings->accent() : QString();
}

bool AppSettings::dark() const
{
    return m_settings && m_settings->dark();
}

bool AppSettings::sidebar() const
{
    return m_settings && m_settings->sidebar();
}

bool AppSettings::resume() const
{
    return m_settings && m_settings->resume();
}

bool AppSettings::previews() const
{
    return m_settings && m_settings->previews();
}

double AppSettings::volume() const
{
    return m_settings ? m_settings->volume() : 0.0;
}

bool AppSettings::isFr() const
{
    return m_settings && m_settings->isFr();
}

QColor AppSettings::color() const
{
    // front() requires a palette with at least one entry.
    return m_settings ? m_settings->color() : Settings::palette().front().color;
}

QVariantList AppSettings::palette() const
{
    QVariantList out;
    for (const AccentColor &a : Settings::palette())
        out.append(QVariantMap{{QStringLiteral("key"), a.key}, {QStringLiteral("color"), a.color}});
    return out;
}

QVariantMap AppSettings::accentNames() const
{
    QVariantMap out;
    const bool fr = isFr();
    for (const AccentColor &a : Settings::palette())
        out.insert(a.key, fr ? a.fr : a.en);
    return out;
}

QJSValue AppSettings::tr() const
{
    // Without settings isFr() is false, so English is the fallback.
    return isFr() ? m_trFr : m_trEn;
}

void AppSettings::setLang(const QString &lang)
{
    // Only the named field is set; the others keep the defaults of Changes, here and in the
    // setters below.
    if (m_settings)
        m_settings->update(Settings::Changes{.lang = lang});
}

void AppSettings::setAccent(const QString &accent)
{
    if (m_settings)
        m_settings->update(Settings::Changes{.accent = accent});
}

void AppSettings::setDark(bool dark)
{
    if (m_settings)
        m_settings->update(Settings::Changes{.dark = dark});
}

void AppSettings::setSidebar(bool sidebar)
{
    if (m_settings)
        m_settings->update(Settings::Changes{.sidebar = sidebar});
}

void AppSettings::setResume(bool resume)
{
    if (m_settings)
        m_settings->update(Settings::Changes{.resume = resume});
}

void AppSettings::setPreviews(bool previews)
{
    if (m_settings)
        m_settings->update(Settings::Changes{.previews = previews});
}

void AppSettings::update(const QVariantMap &values)
{
    if (m_settings)
        m_settings->update(values);
}

void AppSettings::rememberVolume(double volume)
{
    if (m_settings)
        m_settings->rememberVolume(volume);
}

QString AppSettings::accentName(const QString &key) const
{
    const bool fr = isFr();
    for (const AccentColor &a : Settings::palette())
        if (a.key == key)
            return fr ? a.fr : a.en;
    return key;
}
