// The Linux desktop integration against the desktop's own tools: desktop-file-validate checks the
// entry, gio (GLib's MIME and application lookup, what file managers use) reads it back and
// launches it, update-desktop-database refreshes the MIME cache. Each test has its own data folder.
#include "freedesktop_integration.h"

#include "test_files.h"
#include "wait_for.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// An exit code of -1 stands for a tool that did not start, crashed or ran out of time. A program
// that ends normally reports 0 to 255, so the two cannot be confused.
struct ToolResult
{
    int exitCode = -1;
    QString output;
};

// Runs a tool to its end in the given environment. A failure gives a default ToolResult with empty
// output, so a check for exit code 0 also catches a tool that is not installed. On a timeout the
// QProcess destructor kills what still runs.
ToolResult runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Warnings on either stream end up in the output, which the validation checks expect to be
    // empty.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // The wait comes first because the exit status means something only once the process has
    // ended.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The lines of `gio mime TYPE` between "Registered applications:" and the next heading.
QStringList registeredApplications(const QString &mimeType, const QProcessEnvironment &env)
{
    const QStringList lines = runTool(u"gio"_s, {u"mime"_s, mimeType}, env).output.split(u'\n');
    QStringList apps;
    bool inside = false;
    for (const QString &line : lines) {
        // A line without indentation is a heading and decides whether the indented lines below it
        // count. An empty line also lands here and closes the section. So "Registered
        // applications:" followed by "\tkavro-player.desktop" adds one name, and the entries under
        // the next heading are skipped.
        if (!line.startsWith(u'\t') && !line.startsWith(u' '))
            inside = line.startsWith(u"Registered applications");
        else if (inside)
            apps << line.trimmed();
    }
    return apps;
}

// Returns the first value of a key within one group of a key file, as raw text with its escapes
// left in. The group matters because "Exec" and "Name" occur both in the main group and in the
// action's group.
QString valueOf(const QString &entry, const QString &group, const QString &key)
{
    bool inGroup = false;
    for (const QString &line : entry.split(u'\n')) {
        // The "=" is part of the match, so asking for "Comment" does not stop at
        // "Comment[fr]=...". A localized value is asked for with its full key, "Comment[fr]".
        if (line.startsWith(u'['))
            inGroup = line == u'[' + group + u']';
        else if (inGroup && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    // A marker instead of an empty string, so that a key that is absent and a key with an empty
    // value give different failures.
    return u"<missing>"_s;
}

// Identifies the file behind a path. Replacing a file by renaming a new one over it changes the
// inode even when the text is the same, which comparing contents would not show. 0 means that the
// file could not be examined.
ino_t inodeOf(const QString &path)
{
    // The word "struct" is needed because the function stat() hides the type of the same name.
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A stand-in program that writes its own path and arguments, each ended by a NUL byte, to the
// file named by KAVRO_LAUNCH_LOG.
bool placeProgram(const QString &path)
{
    // The log is written under a temporary name and then renamed. The tests wait for the final
    // name to exist and read it at once, so writing it directly could let them read half a log.
    // The NUL after each argument keeps spaces and line breaks inside an argument apart from the
    // borders between arguments.
    return testfiles::write(path, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\"; done "
                                  "> \"$KAVRO_LAUNCH_LOG.tmp\" && mv \"$KAVRO_LAUNCH_LOG.tmp\" "
                                  "\"$KAVRO_LAUNCH_LOG\"\n") &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The functions under test get their folders through `place`, while the outside tools find theirs
// through `env`. Both must name the same data folder, or gio would look at other entries than the
// ones just written.
class Freedesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The data folder is only named here, not created: some tests check that it still does not
        // exist after a refused call.
        place = {root.filePath(u"program/kavro_player"_s), root.filePath(u"data"_s)};
        ASSERT_TRUE(placeProgram(place.executable));
        env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_DATA_HOME"_s, place.dataHome);
        // Keeps the user's own default applications out of the lookups, and gives the test a place
        // to see whether a default was set.
        env.insert(u"XDG_CONFIG_HOME"_s, root.filePath(u"config"_s));
        // Without this variable the tools fall back to the standard system folders, so extra
        // folders of the login session have no influence.
        env.remove(u"XDG_DATA_DIRS"_s);
        // Every program made by placeProgram() writes to this one file, so a test that launches
        // several times has to delete it in between.
        env.insert(u"KAVRO_LAUNCH_LOG"_s, root.filePath(u"launched"_s));
    }

    QString entryPath() const { return place.dataHome + u"/applications/kavro-player.desktop"_s; }
    // A missing entry reads as empty text, for which valueOf() gives "<missing>" and the
    // comparison fails with a readable message.
    QString entry() const { return QString::fromUtf8(testfiles::read(entryPath()).value_or(QByteArray())); }

    // A fresh fixture is built for each test, so this folder is new each time and is deleted with
    // everything in it when the fixture goes.
    QTemporaryDir root;
    freedesktop::Place place;
    QProcessEnvironment env;
};

TEST_F(Freedesktop, EntryIsValidAndTheDesktopOffersThePlayerForMediaAndFolders)
{
    ASSERT_TRUE(freedesktop::refreshDesktopEntry(place, u"en"_s));

    // The validator can print warnings or hints and still exit with 0, so the exit code and the
    // empty output are checked separately.
    const ToolResult validation = runTool(u"desktop-file-validate"_s, {entryPath()}, env);
    EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
    EXPECT_TRUE(validation.output.trimmed().isEmpty()) << validation.output.toStdString();

    for (const QString &type :
         {u"video/x-matroska"_s, u"audio/mpeg"_s, u"audio/x-mpegurl"_s, u"inode/directory"_s})
        EXPECT_TRUE(registeredApplications(type, env).contains(u"kavro-player.desktop"_s))
            << type.toStdString();
    // The counter-check: a type outside the entry's list must not bring up the player, which shows
    // that the lookups above depend on the type.
    EXPECT_FALSE(registeredApplications(u"image/png"_s, env).contains(u"kavro-player.desktop"_s));

    // The desktop database of the folder was refreshed.
    const QString cache = QString::fromUtf8(
        testfiles::read(place.dataHome + u"/applications/mimeinfo.cache"_s).value_or(QByteArray()));
    // The leading line break ties the type to the start of a line, and "[^\n]*" allows other
    // applications before the player in the same list but no step into the next line.
    EXPECT_TRUE(cache.contains(QRegularExpression(u"\nvideo/x-matroska=[^\n]*kavro-player.desktop"_s)))
        << cache.left(400).toStdString();

    // Offered, never made the default.
    EXPECT_FALSE(QFileInfo::exists(place.dataHome + u"/applications/mimeapps.list"_s));
    // The defaults file belongs in the configuration folder, while the applications folder checked
    // above is its older location. Both are still read by desktops, so both must stay untouched.
    EXPECT_FALSE(QFileInfo::exists(root.filePath(u"config/mimeapps.list"_s)));

    const QString text = entry();
    // The program path is expected in quotes even where it has no special character.
    const QString exec = u'"' + place.executable + u'"';
    EXPECT_EQ(valueOf(text, u"Desktop Entry"_s, u"Exec"_s), exec + u" %F"_s)
        << "every selected file, one launch";
    EXPECT_EQ(valueOf(text, u"Desktop Entry"_s, u"Comment"_s), u"Play with KAVRO PLAYER"_s);
    EXPECT_EQ(valueOf(text, u"Desktop Entry"_s, u"Actions"_s), u"AddToPlaylist;"_s);
    EXPECT_EQ(valueOf(text, u"Desktop Action AddToPlaylist"_s, u"Name"_s), u"Add to KAVRO PLAYER playlist"_s);
    EXPECT_EQ(valueOf(text, u"Desktop Action AddToPlaylist"_s, u"Exec"_s), exec + u" --add %F"_s);

    // The entry starts the program with the chosen files.
    const QString clip = root.filePath(u"my clip.mkv"_s);
    const ToolResult launch = runTool(u"gio"_s, {u"launch"_s, entryPath(), clip}, env);
    EXPECT_EQ(launch.exitCode, 0) << launch.output.toStdString();
    // gio returns once it has started the program and does not wait for it to end, so the log may
    // appear a little later.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(root.filePath(u"launched"_s)); }));
    // The log must hold exactly two items: the program path without the quotes of the Exec line,
    // and "my clip.mkv" as a single argument despite its space. Adding the character '\0' appends
    // a real NUL byte, where a "\0" string literal would append nothing.
    EXPECT_EQ(testfiles::read(root.filePath(u"launched"_s)).value_or(QByteArray()),
              QFile::encodeName(place.executable) + '\0' + QFile::encodeName(clip) + '\0');
}

TEST_F(Freedesktop, EntryIsRewrittenOnlyWhenTheStampChanges)
{
    // After each step a marker is added to the file: a rewrite drops it.
    auto mark = [&] {
        // A line starting with "#" is a comment in a key file, so the marker leaves the stamp and
        // all values readable. A failed ASSERT in this lambda leaves only the lambda, not the
        // test.
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("# marker\n");
    };
    auto rewritten = [&] { return !entry().contains(u"# marker"_s); };

    ASSERT_TRUE(freedesktop::refreshDesktopEntry(place, u"en"_s));
    mark();

    // The result tells whether the entry was written: false here means that it was already
    // current, not that something failed.
    EXPECT_FALSE(freedesktop::refreshDesktopEntry(place, u"en"_s));
    EXPECT_FALSE(rewritten()) << "same folder, file time and language";

    EXPECT_TRUE(freedesktop::refreshDesktopEntry(place, u"fr"_s));
    EXPECT_TRUE(rewritten()) << "language changed";
    EXPECT_EQ(valueOf(entry(), u"Desktop Entry"_s, u"Comment"_s), u"Lire avec KAVRO PLAYER"_s);
    EXPECT_EQ(valueOf(entry(), u"Desktop Action AddToPlaylist"_s, u"Name"_s),
              u"Ajouter à la liste KAVRO PLAYER"_s);
    // The rewrite dropped the old marker. Without a new one the next "not rewritten" check would
    // fail even if the file had been left alone.
    mark();

    EXPECT_FALSE(freedesktop::refreshDesktopEntry(place, u"fr"_s));
    EXPECT_FALSE(rewritten());

    QFile program(place.executable);
    ASSERT_TRUE(program.open(QIODevice::ReadWrite));
    // The file time goes back an hour, not forward: any difference from the stamp has to count, so
    // that a program replaced by an older build is noticed too.
    ASSERT_TRUE(program.setFileTime(program.fileTime(QFileDevice::FileModificationTime).addSecs(-3600),
                                    QFileDevice::FileModificationTime));
    program.close();
    EXPECT_TRUE(freedesktop::refreshDesktopEntry(place, u"fr"_s));
    EXPECT_TRUE(rewritten()) << "a new program file";
    mark();

    // The second program shares the data folder with the first, so both compete for one entry file
    // and the later refresh must win.
    const freedesktop::Place moved{root.filePath(u"moved/kavro_player"_s), place.dataHome};
    ASSERT_TRUE(placeProgram(moved.executable));
    EXPECT_TRUE(freedesktop::refreshDesktopEntry(moved, u"fr"_s));
    EXPECT_TRUE(rewritten()) << "the program moved";
    EXPECT_EQ(valueOf(entry(), u"Desktop Entry"_s, u"Exec"_s), u'"' + moved.executable + u"\" %F"_s);
}

// Each folder name goes through three checks: the validator accepts the entry, gio starts exactly
// that program with the clip (where GLib can), and a second refresh finds its stamp unchanged.
TEST_F(Freedesktop, NoFolderNameChangesWhatTheEntryStarts)
{
    // GLib finds the program of an Exec line before it expands "%%", so it cannot start one whose
    // path holds a "%" (the entry is still valid, and correct for every other reader).
    struct Case
    {
        QString name;
        // False skips only the launch; validation and the stamp check still run for that name.
        bool glibStartsIt;
    } cases[] = {
        {u"two words"_s, true},
        {u"quote\" dollar$HOME back\\slash `tick`"_s, true},
        {u"semi;amp&pipe|lt<gt>(paren)*?#~'single'"_s, true},
        {u"new\nline\ttab"_s, true},
        {u" leading space é 漢字"_s, true},
        {u"percent %f %F %% %u"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The odd name is used only for the program folder. The data folder gets a plain number
        // from the name's hash, so each case begins without an entry from the one before. The hash
        // need not be the same in another run.
        const freedesktop::Place odd{root.filePath(c.name + u"/kavro_player"_s),
                                     root.filePath(u"data-"_s + QString::number(qHash(c.name)))};
        ASSERT_TRUE(placeProgram(odd.executable));
        ASSERT_TRUE(freedesktop::refreshDesktopEntry(odd, u"en"_s));
        const QString path = odd.dataHome + u"/applications/kavro-player.desktop"_s;

        const ToolResult validation = runTool(u"desktop-file-validate"_s, {path}, env);
        EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();

        if (c.glibStartsIt) {
            // The log of the previous case must go first, or the wait below would end at once and
            // the old program's path would be compared.
            QFile::remove(root.filePath(u"launched"_s));
            // If a shell ever read this file name, it would run the command inside it and create a
            // file named "pwned".
            const QString clip = root.filePath(u"clip $(touch pwned).mkv"_s);
            const ToolResult launch = runTool(u"gio"_s, {u"launch"_s, path, clip}, env);
            EXPECT_EQ(launch.exitCode, 0) << launch.output.toStdString();
            ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(root.filePath(u"launched"_s)); }));
            EXPECT_EQ(testfiles::read(root.filePath(u"launched"_s)).value_or(QByteArray()),
                      QFile::encodeName(odd.executable) + '\0' + QFile::encodeName(clip) + '\0');
            // A relative path, so this looks in the working directory that gio inherits from the
            // test, where the command in the clip's name would have left its file.
            EXPECT_FALSE(QFileInfo::exists(u"pwned"_s));
        }

        // The stamp reads back as written: the next start does not rewrite.
        EXPECT_FALSE(freedesktop::refreshDesktopEntry(odd, u"en"_s));
    }
}

TEST_F(Freedesktop, RemovalTakesTheEntryAwayFromTheDesktop)
{
    ASSERT_TRUE(freedesktop::refreshDesktopEntry(place, u"en"_s));
    // Shows that the desktop knew the entry before the removal; otherwise its absence afterwards
    // would prove nothing.
    ASSERT_TRUE(registeredApplications(u"video/x-matroska"_s, env).contains(u"kavro-player.desktop"_s));

    EXPECT_TRUE(freedesktop::removeDesktopEntry(place));
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_FALSE(registeredApplications(u"video/x-matroska"_s, env).contains(u"kavro-player.desktop"_s));
    EXPECT_FALSE(registeredApplications(u"inode/directory"_s, env).contains(u"kavro-player.desktop"_s));
    const QByteArray cache =
        testfiles::read(place.dataHome + u"/applications/mimeinfo.cache"_s).value_or(QByteArray());
    EXPECT_FALSE(cache.contains("kavro-player.desktop")) << cache.left(400).toStdString();

    // The result says that no entry is left, not that one was deleted, so removing twice succeeds
    // both times.
    EXPECT_TRUE(freedesktop::removeDesktopEntry(place)) << "nothing left to remove";
    // The next start registers again.
    EXPECT_TRUE(freedesktop::refreshDesktopEntry(place, u"en"_s));
}

TEST_F(Freedesktop, NothingIsWrittenWhereNothingMayBe)
{
    // A data folder that is a file, a Store-installed program, a program that is gone.
    ASSERT_TRUE(testfiles::write(root.filePath(u"file-not-folder"_s), "x"));
    // The first and last place use the program that SetUp() created, so there only the data folder
    // can be the reason for the refusal: one is a file, the other a relative path. The two in
    // between have a usable data folder and fail on the program.
    const freedesktop::Place places[] = {
        {place.executable, root.filePath(u"file-not-folder"_s)},
        {root.filePath(u"C:\\Program Files\\WindowsApps\\Kavro\\kavro_player"_s), place.dataHome},
        {root.filePath(u"gone/kavro_player"_s), place.dataHome},
        {place.executable, u"relative/data"_s},
    };
    for (const freedesktop::Place &p : places) {
        SCOPED_TRACE(p.executable.toStdString() + " " + p.dataHome.toStdString());
        EXPECT_FALSE(freedesktop::refreshDesktopEntry(p, u"en"_s));
        EXPECT_FALSE(freedesktop::registerThumbnailer(p));
    }
    // Not even an empty folder may be left behind, so the refusal has to come before any folder is
    // created.
    EXPECT_FALSE(QFileInfo::exists(place.dataHome));
    EXPECT_EQ(testfiles::read(root.filePath(u"file-not-folder"_s)), QByteArray("x"));
}

TEST_F(Freedesktop, ThumbnailerEntryNamesTheThumbnailerBesideTheProgram)
{
    const QString path = place.dataHome + u"/thumbnailers/kavro-thumbnailer.thumbnailer"_s;
    EXPECT_FALSE(freedesktop::registerThumbnailer(place)) << "no thumbnailer installed: nothing";
    EXPECT_FALSE(QFileInfo::exists(path));

    // Placed in the same folder as the player, since the thumbnailer is looked for there and not
    // on the search path.
    const QString thumbnailer = root.filePath(u"program/kavro-thumbnailer"_s);
    ASSERT_TRUE(placeProgram(thumbnailer));
    EXPECT_TRUE(freedesktop::registerThumbnailer(place));
    const QString text = QString::fromUtf8(testfiles::read(path).value_or(QByteArray()));
    // TryExec holds a bare path and so has no quotes, while Exec is a command line and has them.
    // In the latter, %s is the size, %i the input file and %o the output file.
    EXPECT_EQ(valueOf(text, u"Thumbnailer Entry"_s, u"TryExec"_s), thumbnailer);
    EXPECT_EQ(valueOf(text, u"Thumbnailer Entry"_s, u"Exec"_s), u'"' + thumbnailer + u"\" -s %s %i %o"_s);
    // The list ends with a semicolon, so a plain split would add an empty last type.
    const QStringList types =
        valueOf(text, u"Thumbnailer Entry"_s, u"MimeType"_s).split(u';', Qt::SkipEmptyParts);
    for (const QString &type : {u"video/x-matroska"_s, u"video/mp4"_s, u"video/webm"_s, u"application/mxf"_s})
        EXPECT_TRUE(types.contains(type)) << type.toStdString();
    // Checks every type in the list, not just samples, so a sound or text type added later by
    // mistake fails here.
    for (const QString &type : types)
        EXPECT_FALSE(type.startsWith(u"audio/") || type.startsWith(u"text/") ||
                     type == u"application/postscript")
            << type.toStdString();

    const ino_t written = inodeOf(path);
    EXPECT_FALSE(freedesktop::registerThumbnailer(place));
    EXPECT_EQ(inodeOf(path), written) << "the same entry is left alone";

    // A well-formed entry, but with another program path and only one type: being valid is not
    // enough for it to be kept.
    ASSERT_TRUE(testfiles::write(
        path, "[Thumbnailer Entry]\nTryExec=/old/kavro-thumbnailer\nExec=/old/kavro-thumbnailer "
              "-s %s %i %o\nMimeType=video/mp4;\n"));
    EXPECT_TRUE(freedesktop::registerThumbnailer(place)) << "an entry pointing elsewhere is replaced";
    // The replacement must equal the first entry completely, with nothing of the old one merged
    // in.
    EXPECT_EQ(QString::fromUtf8(testfiles::read(path).value_or(QByteArray())), text);

    // Removing the associations leaves the thumbnailer registered.
    ASSERT_TRUE(freedesktop::refreshDesktopEntry(place, u"en"_s));
    EXPECT_TRUE(freedesktop::removeDesktopEntry(place));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(Freedesktop, PackagedProgramWritesNothingAndTakesAwayWhatABuildFolderRunWrote)
{
    // The path need not exist, because being under /usr already makes a program packaged. It
    // shares the data folder with `place`, so that it meets the entries `place` writes further
    // down.
    const freedesktop::Place packaged{u"/usr/lib/x86_64-linux-gnu/kavro-player/kavro_player"_s,
                                      place.dataHome};
    const QString thumbnailerPath = place.dataHome + u"/thumbnailers/kavro-thumbnailer.thumbnailer"_s;
    EXPECT_FALSE(freedesktop::refreshDesktopEntry(packaged, u"en"_s));
    EXPECT_FALSE(freedesktop::registerThumbnailer(packaged));
    EXPECT_FALSE(QFileInfo::exists(place.dataHome)) << "nothing written";

    // What a run from a build folder left.
    ASSERT_TRUE(placeProgram(root.filePath(u"program/kavro-thumbnailer"_s)));
    ASSERT_TRUE(freedesktop::refreshDesktopEntry(place, u"en"_s));
    ASSERT_TRUE(freedesktop::registerThumbnailer(place));
    ASSERT_TRUE(registeredApplications(u"video/x-matroska"_s, env).contains(u"kavro-player.desktop"_s));

    // Both calls return false although they delete files here: the result stands for an entry
    // written, not for a change made.
    EXPECT_FALSE(freedesktop::refreshDesktopEntry(packaged, u"en"_s));
    EXPECT_FALSE(freedesktop::registerThumbnailer(packaged));
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_FALSE(QFileInfo::exists(thumbnailerPath));
    EXPECT_FALSE(registeredApplications(u"video/x-matroska"_s, env).contains(u"kavro-player.desktop"_s))
        << "the desktop database was refreshed";

    // Entries of the same names that the user made (a menu editor copies the system entry) stay.
    const QByteArray own = "[Desktop Entry]\nType=Application\nName=My player\nExec=kavro-player %F\n";
    const QByteArray ownThumbnailer =
        "[Thumbnailer Entry]\nTryExec=kavro-thumbnailer\nExec=kavro-thumbnailer -s %s %i "
        "%o\nMimeType=video/mp4;\n";
    // Neither text has the marks of a per-user entry: there is no X-KAVRO-Stamp line, and the
    // programs are named without a folder. Deleting by file name alone would destroy the user's
    // own work.
    ASSERT_TRUE(testfiles::write(entryPath(), own));
    ASSERT_TRUE(testfiles::write(thumbnailerPath, ownThumbnailer));
    EXPECT_FALSE(freedesktop::refreshDesktopEntry(packaged, u"en"_s));
    EXPECT_FALSE(freedesktop::registerThumbnailer(packaged));
    EXPECT_EQ(testfiles::read(entryPath()), own);
    EXPECT_EQ(testfiles::read(thumbnailerPath), ownThumbnailer);
}

// The entries the package installs, started the way the desktop starts them: the programs are
// found on the search path.
TEST_F(Freedesktop, PackagedEntriesStartTheProgramsOnTheSearchPath)
{
    const QString bin = root.filePath(u"bin"_s);
    ASSERT_TRUE(placeProgram(bin + u"/kavro-player"_s));
    env.insert(u"PATH"_s, bin + u':' + env.value(u"PATH"_s));
    const QString path = root.filePath(u"kavro-player.desktop"_s);
    // The entry lies outside the data folder, which is enough here because gio is given its path
    // directly.
    const QString text = freedesktop::packagedDesktopEntry(freedesktop::associatedMimeTypes());
    ASSERT_TRUE(testfiles::write(path, text.toUtf8()));

    const ToolResult validation = runTool(u"desktop-file-validate"_s, {path}, env);
    EXPECT_EQ(validation.exitCode, 0) << validation.output.toStdString();
    EXPECT_TRUE(validation.output.trimmed().isEmpty()) << validation.output.toStdString();
    // The packaged entry carries both languages side by side, as "Comment" and "Comment[fr]",
    // while a per-user entry is written for one language and rewritten when that changes.
    struct Case
    {
        QString group, key, value;
    } cases[] = {
        {u"Desktop Entry"_s, u"Exec"_s, u"kavro-player %F"_s},
        {u"Desktop Entry"_s, u"Icon"_s, u"kavro-player"_s},
        {u"Desktop Entry"_s, u"Comment"_s, u"Play with KAVRO PLAYER"_s},
        {u"Desktop Entry"_s, u"Comment[fr]"_s, u"Lire avec KAVRO PLAYER"_s},
        {u"Desktop Entry"_s, u"StartupWMClass"_s, u"kavro-player"_s},
        {u"Desktop Action AddToPlaylist"_s, u"Name"_s, u"Add to KAVRO PLAYER playlist"_s},
        {u"Desktop Action AddToPlaylist"_s, u"Name[fr]"_s, u"Ajouter à la liste KAVRO PLAYER"_s},
        {u"Desktop Action AddToPlaylist"_s, u"Exec"_s, u"kavro-player --add %F"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(valueOf(text, c.group, c.key), c.value) << c.key.toStdString();
    EXPECT_FALSE(text.contains(u"X-KAVRO-Stamp"_s))
        << "the package's entry is never taken for a per-user one";

    const QString clip = root.filePath(u"my clip.mkv"_s);
    const ToolResult launch = runTool(u"gio"_s, {u"launch"_s, path, clip}, env);
    EXPECT_EQ(launch.exitCode, 0) << launch.output.toStdString();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(root.filePath(u"launched"_s)); }));
    // The first item is the full path although Exec says only "kavro-player", which shows that the
    // name was found through the PATH set above.
    EXPECT_EQ(testfiles::read(root.filePath(u"launched"_s)).value_or(QByteArray()),
              QFile::encodeName(bin + u"/kavro-player"_s) + '\0' + QFile::encodeName(clip) + '\0');

    const QString thumbnailer = freedesktop::packagedThumbnailerEntry(freedesktop::videoMimeTypes());
    EXPECT_EQ(valueOf(thumbnailer, u"Thumbnailer Entry"_s, u"Exec"_s), u"kavro-thumbnailer -s %s %i %o"_s);
    // The closing semicolon has to be added by hand, as join() puts separators only between items:
    // two types "a" and "b" give "a;b" and then "a;b;".
    EXPECT_EQ(valueOf(thumbnailer, u"Thumbnailer Entry"_s, u"MimeType"_s),
              freedesktop::videoMimeTypes().join(u';') + u';');
}

// The path must begin with "/usr/", including the second slash. "/usrlocal/..." lacks that slash,
// "/opt/usr/..." has the folder in the wrong place and "usr/..." is relative, so all three count
// as not packaged. "/usr/local" is inside and does count.
TEST(FreedesktopPlace, OnlyProgramsUnderUsrArePackaged)
{
    struct Case
    {
        QString executable;
        bool packaged;
    } cases[] = {
        {u"/usr/lib/x86_64-linux-gnu/kavro-player/kavro_player"_s, true},
        {u"/usr/local/bin/kavro_player"_s, true},
        {u"/home/me/kavro/build/kavro_player"_s, false},
        {u"/usrlocal/kavro_player"_s, false},
        {u"/opt/usr/kavro_player"_s, false},
        {u"usr/kavro_player"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(freedesktop::isPackagedPath(c.executable), c.packaged) << c.executable.toStdString();
}

TEST(FreedesktopTypes, OnlyMediaPlaylistAndFolderTypesAreOffered)
{
    const QStringList associated = freedesktop::associatedMimeTypes();
    EXPECT_EQ(associated.last(), u"inode/directory"_s);
    // removeDuplicates() changes the list it is called on and returns how many items it took out,
    // so it works on a copy and 0 means there were no repeats.
    QStringList unique = associated;
    EXPECT_EQ(unique.removeDuplicates(), 0);
    for (const QString &type :
         {u"video/x-matroska"_s, u"video/mp4"_s, u"audio/mpeg"_s, u"audio/flac"_s, u"audio/x-mpegurl"_s,
          u"audio/x-scpls"_s, u"application/xspf+xml"_s, u"application/vnd.ms-asf"_s})
        EXPECT_TRUE(associated.contains(type)) << type.toStdString();
    // Types of other files that share an extension with media.
    for (const QString &type : {u"application/postscript"_s, u"text/vnd.trolltech.linguist"_s,
                                u"application/x-apple-systemprofiler+xml"_s, u"application/x-object"_s})
        EXPECT_FALSE(associated.contains(type)) << type.toStdString();

    // This narrower list fills the packaged thumbnailer entry, so a sound type in it would have
    // the desktop ask for pictures of sound files.
    const QStringList video = freedesktop::videoMimeTypes();
    EXPECT_TRUE(video.contains(u"video/x-matroska"_s));
    EXPECT_FALSE(video.contains(u"audio/x-mod"_s));
    EXPECT_FALSE(video.contains(u"application/postscript"_s));
}

// Within the quotes, a backslash goes before each double quote, dollar sign, backtick and
// backslash, and a percent sign is doubled so that it is not read as a field code. Thus "/100%/%f"
// becomes "/100%%/%%f", and a space needs nothing beyond the quotes.
TEST(FreedesktopText, ExecArgumentsAreQuotedSoNothingInThemIsSpecial)
{
    struct Case
    {
        QString in, out;
    } cases[] = {
        {u"/usr/bin/kavro_player"_s, u"\"/usr/bin/kavro_player\""_s},
        {u"/a b/c"_s, u"\"/a b/c\""_s},
        {u"/x\"y"_s, u"\"/x\\\"y\""_s},
        {u"/$HOME/`id`"_s, u"\"/\\$HOME/\\`id\\`\""_s},
        {u"/back\\slash"_s, u"\"/back\\\\slash\""_s},
        {u"/100%/%f"_s, u"\"/100%%/%%f\""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(freedesktop::execArgument(c.in), c.out) << c.in.toStdString();

    // The key-file layer escapes the backslashes again, and control characters refuse the entry.
    const QString text = freedesktop::desktopEntry(u"/back\\slash/kavro_player"_s, u"en"_s, {u"video/mp4"_s},
                                                   u"/back\\slash|1|en"_s);
    // One backslash in the path becomes two through the Exec quoting and four through the key-file
    // escaping. The C++ literal doubles them once more, hence the eight here.
    EXPECT_TRUE(text.contains(u"\nExec=\"/back\\\\\\\\slash/kavro_player\" %F\n"_s)) << text.toStdString();
    // Empty text is the refusal. Line breaks and tabs in a folder name are accepted in the test
    // above because key files have escapes for them; 0x01 and 0x1b have none.
    EXPECT_TRUE(freedesktop::desktopEntry(u"/a\x01/kavro_player"_s, u"en"_s, {}, u"s"_s).isEmpty());
    EXPECT_TRUE(freedesktop::thumbnailerEntry(u"/a\x1b/kavro-thumbnailer"_s, {}).isEmpty());
}

} // namespace
