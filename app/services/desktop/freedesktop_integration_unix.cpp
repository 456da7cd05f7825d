/*
 * Writes and removes the per-user desktop entry and thumbnailer entry of the player, and builds
 * the texts of their packaged forms. A Place gives the executable and the data folder;
 * refreshDesktopEntry() and registerThumbnailer() turn it into a path and an entry text, and write
 * only when the file on disk is out of date. Program paths pass through execArgument() first and
 * keyFileValue() last, because an Exec line is unescaped twice when read. A stamp line in the
 * desktop entry records what it was made from, so a current one is recognised without rebuilding
 * it.
 */
#include "freedesktop_integration.h"

#include "association_script.h"
#include "media_extensions.h"
#include "store_install.h"
#include "whole_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace freedesktop {

namespace {

constexpr int kToolTimeoutMs = 30000;
constexpr qint64 kEntryReadLimit = 1 << 20;
const QString kStampKey = u"X-KAVRO-Stamp="_s;

QString text(std::u16string_view view)
{
    return QString::fromUtf16(view.data(), qsizetype(view.size()));
}

// Newline, tab and carriage return pass because keyFileValue() can escape them. The other control
// characters have no escape there, so desktopEntry() and thumbnailerEntry() give an empty text
// when this returns true.
bool hasForbiddenControl(const QString &value)
{
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\t' && u != u'\r') || u == 0x7F)
            return true;
    }
    return false;
}

// A string value of a key file: backslash and the line-breaking characters escaped, a leading
// space kept as \s.
QString keyFileValue(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u' ' && i == 0)
            out += u"\\s"_s;
        else
            out += c;
    }
    return out;
}

QString mimeList(const QStringList &types)
{
    return types.join(u';') + u';';
}

// An alias counts as much as the name, and the generic icon catches types filed under another
// family, such as an application/ name with a video icon.
bool isMediaType(const QMimeType &type, bool audioToo)
{
    auto says = [&](const QString &name) {
        return name.startsWith(u"video/") || (audioToo && name.startsWith(u"audio/"));
    };
    if (says(type.name()))
        return true;
    for (const QString &alias : type.aliases())
        if (says(alias))
            return true;
    const QString icon = type.genericIconName();
    return icon == u"video-x-generic" || (audioToo && icon == u"audio-x-generic");
}

// Looks each extension up through a made-up file name: "mkv" is asked as "x.mkv". One name can
// give several types; each is added once, in the order first met, and keepAll lets through those
// isMediaType() would reject.
template <typename List>
void addTypes(QStringList &types, const List &extensions, bool keepAll, bool audioToo)
{
    static const QMimeDatabase database;
    for (std::string_view ext : extensions) {
        const QString name = u"x."_s + QString::fromLatin1(ext.data(), qsizetype(ext.size()));
        for (const QMimeType &type : database.mimeTypesForFileName(name))
            if ((keepAll || isMediaType(type, audioToo)) && !types.contains(type.name()))
                types << type.name();
    }
}

bool isPlaylistExtension(std::string_view ext)
{
    for (std::string_view playlist : media::kPlaylistExtensions)
        if (playlist == ext)
            return true;
    return false;
}

// Missing, unreadable and oversized files come back empty, just like an empty file. A file of
// exactly 1048576 bytes is still read, and the cap on read() holds even if the file grows after
// the size check.
QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kEntryReadLimit)
        return {};
    return file.read(kEntryReadLimit);
}

QStringList linesOf(const QString &path)
{
    return QString::fromUtf8(readSmallFile(path)).split(u'\n');
}

// Refreshes the MIME cache of the folder's desktop entries, when the tool is installed.
void updateDesktopDatabase(const QString &folder)
{
    const QString tool = QStandardPaths::findExecutable(u"update-desktop-database"_s);
    if (tool.isEmpty())
        return;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, {folder});
    // Blocks the caller for up to 30 seconds once the tool runs. A tool still running then is
    // killed, and the second wait collects it before the QProcess is destroyed.
    if (process.waitForStarted() && !process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
}

QString applicationsFolder(const Place &place)
{
    return place.dataHome + u"/applications"_s;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// Both writers check this first: a relative or empty data folder would put files under the working
// directory, and an executable in a store path gets no entries.
bool usable(const Place &place)
{
    const QByteArray executable = QFile::encodeName(place.executable);
    return !executable.isEmpty() && QDir::isAbsolutePath(place.dataHome) &&
           !desktop::isStorePath(std::string_view(executable.constData(), std::size_t(executable.size())));
}

} // namespace

Place currentPlace()
{
    return {QCoreApplication::applicationFilePath(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)};
}

QString programPath(const Place &place)
{
    const QFileInfo beside(folderOf(place.executable) + u"/kavro_player"_s);
    return beside.isFile() ? beside.filePath() : place.executable;
}

// Ties an entry to the program's folder, its modification time in milliseconds and the language:
// /opt/k, 1000 and fr give "/opt/k|1000|fr". A change in any of the three leads to a new entry.
// Empty when the program does not exist, and refreshDesktopEntry() then writes nothing.
QString stamp(const QString &program, const QString &lang)
{
    const QFileInfo info(program);
    if (!info.exists())
        return {};
    const qint64 modified = info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    return info.absolutePath() + u'|' + QString::number(modified) + u'|' + lang;
}

QStringList associatedMimeTypes()
{
    QStringList types;
    // One extension per call, since keepAll differs: playlist extensions keep every type found, as
    // isMediaType() could reject theirs.
    for (std::string_view ext : media::kAssociatedExtensions) {
        const std::array<std::string_view, 1> one{ext};
        addTypes(types, one, isPlaylistExtension(ext), true);
    }
    types << u"inode/directory"_s;
    return types;
}

QStringList videoMimeTypes()
{
    QStringList types;
    addTypes(types, media::kVideoExtensions, false, false);
    return types;
}

// Quotes one argument for an Exec line; % is doubled so that it is not read as a field code.
// /a$b%c becomes "/a\$b%%c", and keyFileValue() then doubles the backslash, giving "/a\\$b%%c" in
// the file.
QString execArgument(const QString &argument)
{
    QString out = u"\""_s;
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    out += u'"';
    return out;
}

namespace {

// The texts of a desktop entry in one language; an empty locale for the untagged keys.
struct EntryLanguage
{
    QString locale;
    const assoc::Texts *texts;
};

// "KEY=value" for the first language, "KEY[locale]=value" for the others.
QString localized(const QString &key, const QList<EntryLanguage> &languages,
                  std::u16string_view assoc::Texts::*member)
{
    QString lines;
    for (const EntryLanguage &language : languages) {
        const QString tag = language.locale.isEmpty() ? QString() : u'[' + language.locale + u']';
        lines += key + tag + u'=' + keyFileValue(text(language.texts->*member)) + u'\n';
    }
    return lines;
}

// What both entries say: the program (`exec`, already an Exec argument) for every selected file,
// the media types, and the "add to playlist" action. `extra` goes at the end of the main group.
QString entryText(const QString &exec, const QString &tryExec, const QStringList &mimeTypes,
                  const QList<EntryLanguage> &languages, const QString &extra)
{
    QString entry;
    entry += u"[Desktop Entry]\n"_s;
    entry += u"Type=Application\n"_s;
    entry += u"Name=KAVRO PLAYER\n"_s;
    entry += localized(u"Comment"_s, languages, &assoc::Texts::playVerb);
    entry += u"TryExec="_s + keyFileValue(tryExec) + u'\n';
    // The field code is added after quoting, outside the quotes: put through execArgument(), its %
    // would be doubled and no files would be passed.
    entry += u"Exec="_s + keyFileValue(exec + u" %F"_s) + u'\n';
    entry += u"Terminal=false\n"_s;
    entry += u"Categories=AudioVideo;Audio;Video;Player;\n"_s;
    entry += u"MimeType="_s + mimeList(mimeTypes) + u'\n';
    entry += u"Actions=AddToPlaylist;\n"_s;
    entry += extra;
    entry += u"\n[Desktop Action AddToPlaylist]\n"_s;
    entry += localized(u"Name"_s, languages, &assoc::Texts::addVerb);
    entry += u"Exec="_s + keyFileValue(exec + u" --add %F"_s) + u'\n';
    return entry;
}

QString thumbnailerText(const QString &tryExec, const QString &exec, const QStringList &mimeTypes)
{
    QString entry;
    entry += u"[Thumbnailer Entry]\n"_s;
    entry += u"TryExec="_s + keyFileValue(tryExec) + u'\n';
    entry += u"Exec="_s + keyFileValue(exec + u" -s %s %i %o"_s) + u'\n';
    entry += u"MimeType="_s + mimeList(mimeTypes) + u'\n';
    return entry;
}

} // namespace

// Written for one language only, under untagged keys; any lang other than fr gives the English
// texts. An empty result means the program or the stamp cannot be written, and must not be saved
// as an entry.
QString desktopEntry(const QString &program, const QString &lang, const QStringList &mimeTypes,
                     const QString &stampText)
{
    if (program.isEmpty() || hasForbiddenControl(program) || hasForbiddenControl(stampText))
        return {};
    const EntryLanguage language{QString(), &assoc::textsFor(lang == u"fr" ? u"fr" : u"en")};
    return entryText(execArgument(program), program, mimeTypes, {language},
                     kStampKey + keyFileValue(stampText) + u'\n');
}

QString thumbnailerEntry(const QString &thumbnailer, const QStringList &mimeTypes)
{
    if (thumbnailer.isEmpty() || hasForbiddenControl(thumbnailer))
        return {};
    return thumbnailerText(thumbnailer, execArgument(thumbnailer), mimeTypes);
}

// Holds both languages at once, English untagged and French tagged, and names the program without
// a folder, so it is found through PATH. It carries no stamp, which is how refreshDesktopEntry()
// tells it from a per-user entry.
QString packagedDesktopEntry(const QStringList &mimeTypes)
{
    const QList<EntryLanguage> languages{{QString(), &assoc::textsFor(u"en")},
                                         {u"fr"_s, &assoc::textsFor(u"fr")}};
    QString extra;
    extra += u"GenericName=Media player\n"_s;
    extra += u"GenericName[fr]=Lecteur multimédia\n"_s;
    extra += u"Keywords=video;music;movie;audio;playlist;subtitles;stream;\n"_s;
    extra += u"Keywords[fr]=vidéo;musique;film;audio;liste de lecture;sous-titres;flux;\n"_s;
    extra += u"Icon="_s + QLatin1StringView(kPackagedName) + u'\n';
    extra += u"StartupNotify=true\n"_s;
    extra += u"StartupWMClass="_s + QLatin1StringView(kPackagedName) + u'\n';
    const QString program = QLatin1StringView(kPackagedName);
    return entryText(program, program, mimeTypes, languages, extra);
}

QString packagedThumbnailerEntry(const QStringList &mimeTypes)
{
    const QString program = QLatin1StringView(kThumbnailerName);
    return thumbnailerText(program, program, mimeTypes);
}

// Goes by the prefix alone, so /usr/local/bin counts as packaged while /opt does not.
bool isPackagedPath(const QString &executable)
{
    return executable.startsWith(u"/usr/"_s);
}

// True only when a new entry was written; a current entry, a packaged program and a failure all
// return false.
bool refreshDesktopEntry(const Place &place, const QString &lang)
{
    if (!usable(place))
        return false;
    if (isPackagedPath(place.executable)) {
        const QString path = applicationsFolder(place) + u'/' + QLatin1StringView(kEntryFileName);
        const QStringList lines = linesOf(path);
        // Entries in the user's data folder come before system ones of the same name, so a stamped
        // leftover would win over the packaged entry. A file without a stamp line is left alone.
        if (std::any_of(lines.begin(), lines.end(),
                        [](const QString &line) { return line.startsWith(kStampKey); }))
            removeDesktopEntry(place);
        return false;
    }
    const QString program = programPath(place);
    const QString stampText = stamp(program, lang);
    if (stampText.isEmpty())
        return false;
    const QString folder = applicationsFolder(place);
    const QString path = folder + u'/' + QLatin1StringView(kEntryFileName);
    // Must be built exactly as desktopEntry() writes it: whole lines are compared, and a
    // difference in escaping would rewrite the entry and run the database tool on every call.
    const QString stampLine = kStampKey + keyFileValue(stampText);
    if (linesOf(path).contains(stampLine))
        return false;
    const QString entry = desktopEntry(program, lang, associatedMimeTypes(), stampText);
    if (entry.isEmpty() || !QDir().mkpath(folder) ||
        !wholefile::replace(path, entry.toUtf8(), wholefile::InPlace::Never))
        return false;
    updateDesktopDatabase(folder);
    return true;
}

// Succeeds when there is nothing to remove. It does not look for a stamp, so a caller that must
// spare other entries checks first, as refreshDesktopEntry() does.
bool removeDesktopEntry(const Place &place)
{
    if (place.dataHome.isEmpty())
        return false;
    const QString folder = applicationsFolder(place);
    const QString path = folder + u'/' + QLatin1StringView(kEntryFileName);
    if (!QFileInfo::exists(path))
        return true;
    const bool removed = QFile::remove(path);
    if (removed)
        updateDesktopDatabase(folder);
    return removed;
}

// Works without a stamp: the full text is built each time and compared byte for byte with the
// file, so a moved thumbnailer or a changed type list leads to a rewrite. True only when the file
// was written.
bool registerThumbnailer(const Place &place)
{
    if (!usable(place))
        return false;
    const QString folder = place.dataHome + u"/thumbnailers"_s;
    const QString path = folder + u'/' + QLatin1StringView(kThumbnailerFileName);
    if (isPackagedPath(place.executable)) {
        // A whole line: TryExec= an absolute path ending in the thumbnailer's name.
        static const QRegularExpression written(u"TryExec=/.*/"_s + QLatin1StringView(kThumbnailerName));
        // An entry whose TryExec is a bare name, as packagedThumbnailerEntry() writes it, does not
        // match and stays.
        if (linesOf(path).indexOf(written) >= 0)
            QFile::remove(path);
        return false;
    }
    const QFileInfo thumbnailer(folderOf(place.executable) + u'/' + QLatin1StringView(kThumbnailerName));
    if (!thumbnailer.isFile() || !thumbnailer.isExecutable())
        return false;
    const QString entry = thumbnailerEntry(thumbnailer.absoluteFilePath(), videoMimeTypes());
    if (entry.isEmpty() || readSmallFile(path) == entry.toUtf8())
        return false;
    return QDir().mkpath(folder) && wholefile::replace(path, entry.toUtf8(), wholefile::InPlace::Never);
}

} // namespace freedesktop
