#pragma once

// The user's preferences (settings.json in the data folder), the data and profile folders, the
// bilingual text helpers, the duration text and the accent palette.

#include <QColor>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <optional>

// One swatch of the accent palette, with the names the settings dialog shows under it.
struct AccentColor
{
    QString key;
    QColor color;
    QString fr;
    QString en;
};

class Settings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString lang READ lang NOTIFY changed)
    Q_PROPERTY(QString accent READ accent NOTIFY changed)
    Q_PROPERTY(bool sidebar READ sidebar NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(bool resume READ resume NOTIFY changed)
    Q_PROPERTY(bool previews READ previews NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(bool isFr READ isFr NOTIFY changed)

public:
    // Values given to update(); the ones left empty keep their current value.
    struct Changes
    {
        std::optional<QString> accent = std::nullopt;
        std::optional<bool> dark = std::nullopt;
        std::optional<QString> lang = std::nullopt;
        std::optional<bool> previews = std::nullopt;
        std::optional<bool> resume = std::nullopt;
        std::optional<bool> sidebar = std::nullopt;
    };

    // dataDir holds settings.json; localeName is the system locale's name ("fr_FR"), which picks
    // the default language. Tests build their own instances; the program uses instance().
    explicit Settings(const QString &dataDir, const QString &localeName = QLocale::system().name(),
                      QObject *parent = nullptr);
    ~Settings() override;

    // The single instance, created at first use (on the UI thread) with defaultDataDir(); it lives
    // until the process ends.
    static Settings *instance();

    // "KAVRO PLAYER" in $APPDATA when set, else in $XDG_DATA_HOME (when absolute) or ~/.local/share.
    // Reading it creates nothing; each writer creates it.
    static QString defaultDataDir();
    // The user's profile folder: $USERPROFILE when set, else $HOME (snapshots, quick-access folders).
    static QString profileDir();

    // The eight accents in display order: emerald, orange, red, pink, violet, blue, teal, graphite.
    static const QList<AccentColor> &palette();
    // The palette colour of key; emerald for an unknown key.
    static QColor color(const QString &key);

    QString dataDir() const { return m_dataDir; }
    QString filePath() const;

    QString lang() const { return m_lang; }
    QString accent() const { return m_accent; }
    bool sidebar() const { return m_sidebar; }
    bool dark() const { return m_dark; }
    double volume() const { return m_volume; }
    bool resume() const { return m_resume; }
    // Pictures of the moment under the pointer in the seek bar.
    bool previews() const { return m_previews; }
    // The palette colour of the current accent (emerald when it is not a palette key).
    QColor color() const;
    bool isFr() const { return m_lang == u"fr"; }

    // Overlays settings.json on the current values; members of the wrong type or value are ignored,
    // an unreadable or invalid file changes nothing. Announces the result with changed().
    void load();
    // Replaces the given values (unchecked: the screens only offer valid ones), announces the change
    // and saves 400 ms after the last change of a burst.
    void update(const Changes &changes);
    // The same from QML: keys "accent", "dark", "lang", "previews", "resume", "sidebar"; others are
    // ignored.
    Q_INVOKABLE void update(const QVariantMap &values);
    // Stores the volume clamped to 0-100 and schedules a save, without announcing it (the player
    // shows its own volume).
    Q_INVOKABLE void rememberVolume(double volume);
    // Cancels a pending save and writes settings.json now, synchronously and flushed. Failures are
    // silent: the values stay in memory and the next change writes again.
    Q_INVOKABLE void saveNow();
    bool savePending() const { return m_saveTimer.isActive(); }
    // The program is ending: a pending save is written now instead of being lost with the timer.
    void flush();

    // The exact text written to settings.json.
    QByteArray toJson() const;

signals:
    void changed();
    // settings.json was written.
    void saved();

private:
    void saveSoon();

    QString m_dataDir;
    QString m_lang;
    QString m_accent = QStringLiteral("emerald");
    bool m_sidebar = true;
    bool m_dark = true;
    double m_volume = 80.0;
    bool m_resume = true;
    bool m_previews = true;
    QTimer m_saveTimer;
};

// Bilingual texts. A namespace, because an unqualified tr() inside a QObject is QObject::tr.
namespace i18n {
// The interface language is French.
bool isFr();
// The French text when the interface is in French, the English text otherwise.
QString tr(const QString &fr, const QString &en);
} // namespace i18n

// Clock text of a duration in milliseconds: m:ss below an hour (0:09, 1:15, 59:59), else h:mm:ss
// (1:02:05, 25:00:00).
QString fmtDuration(qint64 milliseconds);
