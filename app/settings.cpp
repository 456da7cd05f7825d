/*
 * Keeps the user's preferences in memory, overlays the stored ones on the defaults, and writes
 * them back after a short quiet period. Changes enter through the two update() overloads or
 * rememberVolume(), which set the members and start one shared timer; its timeout, or flush() at
 * the end of the program, leads to saveNow(). load() checks what it reads, because the file can
 * hold anything, while update() takes its values as they come. The language helpers read the
 * single instance, and the duration text depends on no setting.
 */
#include "settings.h"

#include "json_file.h"

#include <QDir>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSaveDelayMs = 400;

QString envPath(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    // An unset variable and one set to nothing give the same empty result, so callers need a
    // single test to move on to their next choice.
    return value.isEmpty() ? QString() : QDir::fromNativeSeparators(value);
}

double clampVolume(double v)
{
    // Comparisons with NaN are false, so a NaN would come out unchanged; rememberVolume() turns it
    // away before calling this.
    return std::clamp(v, 0.0, 100.0);
}

} // namespace

// The prefix test makes "fr_FR" and "fr_CA" both start in French, and other locales in English. A
// valid "lang" read by load() replaces this default.
Settings::Settings(const QString &dataDir, const QString &localeName, QObject *parent)
    : QObject(parent), m_dataDir(dataDir), m_lang(localeName.startsWith(u"fr") ? u"fr"_s : u"en"_s)
{
    m_saveTimer.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 %, here 20 ms of the 400.
    m_saveTimer.setTimerType(Qt::PreciseTimer);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &Settings::saveNow);
}

Settings::~Settings() = default;

Settings *Settings::instance()
{
    // Deliberately never destroyed: screens and services may reach it until the very end.
    static Settings *const settings = new Settings(defaultDataDir());
    return settings;
}

QString Settings::defaultDataDir()
{
    QString base = envPath("APPDATA");
    if (base.isEmpty()) {
        base = envPath("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is passed over, since it would make the data folder depend on
        // the folder the program was started from.
        if (base.isEmpty() || QDir::isRelativePath(base))
            base = QDir::homePath() + u"/.local/share"_s;
    }
    return base + u"/KAVRO PLAYER"_s;
}

QString Settings::profileDir()
{
    QString dir = envPath("USERPROFILE");
    if (dir.isEmpty())
        dir = envPath("HOME");
    return dir.isEmpty() ? QDir::homePath() : dir;
}

const QList<AccentColor> &Settings::palette()
{
    static const QList<AccentColor> colors = {
        {u"emerald"_s, QColor::fromRgba(0xFF087A55), u"Émeraude"_s, u"Emerald"_s},
        {u"orange"_s, QColor::fromRgba(0xFFF57C00), u"Orange"_s, u"Orange"_s},
        {u"red"_s, QColor::fromRgba(0xFFE53935), u"Rouge"_s, u"Red"_s},
        {u"pink"_s, QColor::fromRgba(0xFFE5398F), u"Rose"_s, u"Pink"_s},
        {u"violet"_s, QColor::fromRgba(0xFF8A3FFC), u"Violet"_s, u"Purple"_s},
        {u"blue"_s, QColor::fromRgba(0xFF2F6BFF), u"Bleu"_s, u"Blue"_s},
        {u"teal"_s, QColor::fromRgba(0xFF00A3A3), u"Turquoise"_s, u"Teal"_s},
        {u"graphite"_s, QColor::fromRgba(0xFF7A7F8C), u"Graphite"_s, u"Graphite"_s},
    };
    return colors;
}

QColor Settings::color(const QString &key)
{
    for (const AccentColor &c : palette()) {
        if (c.key == key)
            return c.color;
    }
    // The first row of the palette is the fallback, so reordering the list also changes the colour
    // given for unknown keys.
    return palette().front().color;
}

QColor Settings::color() const
{
    return color(m_accent);
}

QString Settings::filePath() const
{
    return m_dataDir + u"/settings.json"_s;
}

void Settings::load()
{
    // Member by member: one bad value (1e999, a stray byte) costs that member, never the others,
    // which the next save would otherwise overwrite with the defaults.
    const auto bytes = JsonFile::read(filePath());
    // A file that could not be read and one that could not be parsed both end as an empty doc,
    // which skips the whole overlay.
    const auto doc = bytes ? JsonFile::parseMembers(*bytes) : std::nullopt;
    if (doc && doc->is_object()) {
        const auto &o = *doc;
        if (auto it = o.find("lang"); it != o.end() && it->is_string()) {
            const QString v = fromJsonText(it->get<std::string>());
            if (v == u"fr" || v == u"en")
                m_lang = v;
        }
        if (auto it = o.find("accent"); it != o.end() && it->is_string()) {
            const QString v = fromJsonText(it->get<std::string>());
            // An accent missing from the palette is dropped here, so the stored key keeps matching
            // a swatch.
            if (std::any_of(palette().begin(), palette().end(),
                            [&](const AccentColor &c) { return c.key == v; }))
                m_accent = v;
        }
        // The type must match exactly: a "sidebar" of 1 is a number, not a boolean, and leaves the
        // current value.
        if (auto it = o.find("sidebar"); it != o.end() && it->is_boolean())
            m_sidebar = it->get<bool>();
        if (auto it = o.find("dark"); it != o.end() && it->is_boolean())
            m_dark = it->get<bool>();
        // Integers and fractions are both accepted, then brought into range: 150 becomes 100 and
        // -5 becomes 0.
        if (auto it = o.find("volume"); it != o.end() && it->is_number())
            m_volume = clampVolume(it->get<double>());
        if (auto it = o.find("resume"); it != o.end() && it->is_boolean())
            m_resume = it->get<bool>();
        if (auto it = o.find("previews"); it != o.end() && it->is_boolean())
            m_previews = it->get<bool>();
    }
    // Sent even when nothing was read, so listeners can rely on one signal per load().
    emit changed();
}

void Settings::update(const Changes &changes)
{
    if (changes.accent)
        m_accent = *changes.accent;
    if (changes.dark)
        m_dark = *changes.dark;
    if (changes.lang)
        m_lang = *changes.lang;
    if (changes.resume)
        m_resume = *changes.resume;
    if (changes.previews)
        m_previews = *changes.previews;
    if (changes.sidebar)
        m_sidebar = *changes.sidebar;
    // One signal covers the whole batch and comes after the last assignment, so a listener never
    // sees half of the new values.
    emit changed();
    saveSoon();
}

void Settings::update(const QVariantMap &values)
{
    // Only keys present in the map are filled in, so a missing key keeps its setting instead of
    // becoming false or empty. Present ones go through QVariant's conversion: the text "false" or
    // "0" gives false.
    Changes c;
    if (values.contains(u"accent"_s))
        c.accent = values.value(u"accent"_s).toString();
    if (values.contains(u"dark"_s))
        c.dark = values.value(u"dark"_s).toBool();
    if (values.contains(u"lang"_s))
        c.lang = values.value(u"lang"_s).toString();
    if (values.contains(u"resume"_s))
        c.resume = values.value(u"resume"_s).toBool();
    if (values.contains(u"previews"_s))
        c.previews = values.value(u"previews"_s).toBool();
    if (values.contains(u"sidebar"_s))
        c.sidebar = values.value(u"sidebar"_s).toBool();
    update(c);
}

void Settings::rememberVolume(double volume)
{
    if (std::isnan(volume))
        return; // no meaningful volume; JSON could not even hold it
    m_volume = clampVolume(volume);
    saveSoon();
}

void Settings::saveSoon()
{
    // Changes at 0, 300 and 600 ms therefore cause a single write, at about 1000 ms.
    m_saveTimer.start(); // restarts a running timer
}

QByteArray Settings::toJson() const
{
    // The ordered type writes members in the order they are added below; the plain json type would
    // sort them by name.
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["lang"] = toJsonText(m_lang);
    o["accent"] = toJsonText(m_accent);
    o["sidebar"] = m_sidebar;
    o["dark"] = m_dark;
    o["volume"] = m_volume;
    o["resume"] = m_resume;
    o["previews"] = m_previews;
    return JsonFile::dump(o);
}

void Settings::flush()
{
    if (savePending())
        saveNow();
}

void Settings::saveNow()
{
    // Stopped before writing, so a direct call during the delay is not followed by a second write
    // of the same values, and savePending() is already false when saved() is emitted.
    m_saveTimer.stop();
    if (JsonFile::writeAtomically(filePath(), toJson()))
        emit saved();
}

namespace i18n {

bool isFr()
{
    return Settings::instance()->isFr();
}

QString tr(const QString &fr, const QString &en)
{
    return isFr() ? fr : en;
}

} // namespace i18n

QString fmtDuration(qint64 milliseconds)
{
    // Whole units truncate toward zero; the remainders are taken as non-negative.
    const qint64 totalSeconds = milliseconds / 1000;
    // For 3,725,000 ms: 3725 seconds, 62 whole minutes, 1 hour, then remainders of 2 minutes and 5
    // seconds, shown as 1:02:05.
    const qint64 totalMinutes = totalSeconds / 60;
    const qint64 hours = totalMinutes / 60;
    const qint64 minutes = ((totalMinutes % 60) + 60) % 60;
    const qint64 seconds = ((totalSeconds % 60) + 60) % 60;
    if (hours < 1)
        return u"%1:%2"_s.arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
    return u"%1:%2:%3"_s.arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}
