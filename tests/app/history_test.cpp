// History: the 40 most recent items, resume positions, the coalescing background save, and the
// exact file text through a load/save round trip.
#include "history.h"
#include "test_files.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <unistd.h>

namespace {

// Positions and durations here are in milliseconds, so 30 * kMinute is 1'800'000, half an hour.
constexpr qint64 kMinute = 60'000;

// Runs the event loop until the background save is over, since the pass reports back through that
// loop and a plain sleep would not see it end. Gives false after 10 s. Tests call it before they
// read or replace the history file, so that no pending pass writes over it.
bool waitIdle(const History &h)
{
    return QTest::qWaitFor([&] { return !h.isSaving(); }, 10000);
}

// Keeps the order of entries(), with the most recently started first, so a comparison checks both
// content and order.
QStringList paths(const History &h)
{
    QStringList out;
    for (const HistoryEntry &e : h.entries())
        out.append(e.path);
    return out;
}

} // namespace

// Items 0 to 40 are touched in turn. Each goes to the front, so the 41st touch pushes out item 0
// and leaves 40 at the front and 1 at the back.
TEST(History, KeepsTheFortyMostRecentlyStartedFirst)
{
    QTemporaryDir dir;
    History h(dir.path());
    QSignalSpy changed(&h, &History::changed);
    for (int i = 0; i < 41; ++i)
        h.touch(QStringLiteral("/media/item %1.mkv").arg(i));
    EXPECT_EQ(changed.count(), 41);
    ASSERT_EQ(h.entries().size(), 40);
    EXPECT_EQ(h.entries().front().path, "/media/item 40.mkv");
    EXPECT_EQ(h.entries().back().path, "/media/item 1.mkv");
    EXPECT_FALSE(h.find("/media/item 0.mkv").has_value());
    // The file must hold the last touch before load() replaces the entries in memory with what it
    // reads there.
    ASSERT_TRUE(waitIdle(h));
    h.load();
    EXPECT_EQ(h.entries().size(), 40);
}

// A second touch() of a known path moves its entry and renews the time, but leaves position and
// duration alone. Without that, opening a film again would lose the place to resume from.
TEST(History, PlayingAgainMovesToTheFrontAndKeepsThePosition)
{
    QTemporaryDir dir;
    History h(dir.path());
    h.touch("C:\\Films\\a.mkv");
    h.progress("C:\\Films\\a.mkv", 30 * kMinute, 60 * kMinute);
    h.touch("http://radio.example/live");
    // The stream has taken the front, so the back entry is the film with its first start time. The
    // later check is "not earlier" because both touches can fall in the same millisecond.
    const QDateTime before = h.entries().back().opened;
    h.touch("C:\\Films\\a.mkv");
    EXPECT_EQ(paths(h), QStringList({"C:\\Films\\a.mkv", "http://radio.example/live"}));
    EXPECT_EQ(h.entries().front().position, 30 * kMinute);
    EXPECT_EQ(h.entries().front().duration, 60 * kMinute);
    EXPECT_GE(h.entries().front().opened, before);
    EXPECT_EQ(h.resumeAt("C:\\Films\\a.mkv"), 30 * kMinute);
    // Same reference only when the texts are equal.
    EXPECT_FALSE(h.find("c:\\films\\a.mkv").has_value());
    ASSERT_TRUE(waitIdle(h));
}

TEST(History, ResumeOnlyWhenSomethingWasWatchedAndARealPartIsLeft)
{
    // Three conditions must hold together: at least 10 s played, at least 15 s left, and no more
    // than 95 % of the duration passed. In an hour the last limit is 57 min, so 57 min 1 s is
    // refused with almost three minutes left. In 100 s the 15 s rule bites first: 85'000 leaves
    // exactly 15'000 and is accepted, 85'001 leaves 14'999 and is not.
    const struct
    {
        const char *name;
        qint64 position, duration;
        std::optional<qint64> resume;
    } cases[] = {
        {"half way", 30 * kMinute, 60 * kMinute, 30 * kMinute},
        {"first 9.9 s", 9'900, 60 * kMinute, std::nullopt},
        {"exactly 10 s", 10'000, 60 * kMinute, 10'000},
        {"14 s left", 59 * kMinute + 46'000, 60 * kMinute, std::nullopt},
        {"past 95 %", 57 * kMinute + 1'000, 60 * kMinute, std::nullopt},
        {"exactly 95 %", 57 * kMinute, 60 * kMinute, 57 * kMinute},
        {"exactly 15 s left", 85'000, 100'000, 85'000},
        {"just under 15 s left", 85'001, 100'000, std::nullopt},
        {"position past the end", 200'000, 100'000, std::nullopt},
    };
    QTemporaryDir dir;
    History h(dir.path());
    for (const auto &c : cases) {
        // The entry has to exist first, because progress() ignores a path that was not touched.
        h.touch(c.name);
        h.progress(c.name, c.position, c.duration);
        EXPECT_EQ(h.resumeAt(c.name), c.resume) << c.name;
    }
    EXPECT_EQ(h.resumeAt("never played"), std::nullopt);
    ASSERT_TRUE(waitIdle(h));
}

// A report without a usable duration, or for a path not in the list, must change nothing and start
// no save. A valid one is stored and saved, but stays silent until notifyChanged() is called.
TEST(History, ProgressNeedsAnEntryAndAPositiveDuration)
{
    QTemporaryDir dir;
    History h(dir.path());
    QSignalSpy changed(&h, &History::changed);
    h.touch("http://live.example/stream");
    // The save started by touch() has to end before the spy on saved is made, or its signal would
    // be counted with those of the reports.
    ASSERT_TRUE(waitIdle(h));
    QSignalSpy saved(&h, &History::saved);
    h.progress("http://live.example/stream", 120'000, 0); // a live stream reports no duration
    h.progress("http://live.example/stream", 120'000, -1);
    h.progress("/not/in/history.mkv", 120'000, 600'000);
    EXPECT_FALSE(h.isSaving());
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(h.find("http://live.example/stream")->position, 0);
    EXPECT_EQ(h.resumeAt("http://live.example/stream"), std::nullopt);

    h.progress("http://live.example/stream", 120'000, 600'000);
    // The one signal counted is from touch().
    EXPECT_EQ(changed.count(), 1) << "position reports are not announced";
    EXPECT_TRUE(h.isSaving());
    ASSERT_TRUE(waitIdle(h));
    EXPECT_EQ(saved.count(), 1);
    // Announces by hand what the position reports left unannounced, so the count goes from 1 to 2.
    h.notifyChanged();
    EXPECT_EQ(changed.count(), 2);
}

TEST(History, ProgressIsRatioClampedAndFinishedPast95Percent)
{
    // With no duration there is nothing to divide by, and the ratio is 0.
    HistoryEntry e{"x", 0, 0, {}, 0};
    EXPECT_EQ(e.progress(), 0.0);
    e.duration = 1000;
    e.position = 500;
    EXPECT_DOUBLE_EQ(e.progress(), 0.5);
    e.position = 2000;
    // 2000 of 1000 would be a ratio of 2, and it is held at 1. The negative position below is held
    // at 0 in the same way.
    EXPECT_EQ(e.progress(), 1.0);
    EXPECT_TRUE(e.finished());
    e.position = -5;
    EXPECT_EQ(e.progress(), 0.0);
    // The limit itself does not count as finished: 950 of 1000 is exactly 95 %, and only 951 is
    // past it. This agrees with resumeAt(), which still resumes at exactly 95 %.
    e.position = 950;
    EXPECT_FALSE(e.finished());
    e.position = 951;
    EXPECT_TRUE(e.finished());
}

// Changes made while a pass runs are gathered into one following pass, instead of starting a write
// each.
TEST(History, ChangesDuringARunningSaveLeadToExactlyOneMoreWrite)
{
    QTemporaryDir dir;
    History h(dir.path());
    QSignalSpy saved(&h, &History::saved);
    h.touch("/a.mkv"); // first pass starts
    EXPECT_TRUE(h.isSaving());
    // The pass cannot report back before the event loop runs again, so all of these land while it
    // is running.
    for (int i = 0; i < 10; ++i)
        h.touch(QStringLiteral("/b%1.mkv").arg(i));
    h.progress("/a.mkv", 20'000, 100'000);
    h.remove("/b3.mkv");
    ASSERT_TRUE(waitIdle(h));
    // One write for the first touch, and one for the twelve changes after it: ten touches, a
    // progress report and a removal.
    EXPECT_EQ(saved.count(), 2);
    // The second write must hold the final state, not the one from when the first pass began.
    EXPECT_EQ(testfiles::read(h.filePath()), h.toJson());
    EXPECT_FALSE(QFileInfo::exists(h.filePath() + ".tmp"));
}

TEST(History, SaveNowWritesTheLatestStateEvenWithAPassRunning)
{
    QTemporaryDir dir;
    // The folder does not exist yet, so saving has to create it with its parents.
    History h(dir.path() + "/not/yet/there");
    h.touch("/a.mkv");
    h.progress("/a.mkv", 40'000, 100'000);
    // Writes before it returns: the file is compared on the next line, without running the event
    // loop. The background pass was started by touch(), before the position was known, so letting
    // it win would put position 0 back in place of 40'000.
    h.saveNow();
    EXPECT_EQ(testfiles::read(h.filePath()), h.toJson());
    ASSERT_TRUE(waitIdle(h));
    // The older background pass must not have replaced it.
    EXPECT_EQ(testfiles::read(h.filePath()), h.toJson());

    // A second object on the same folder shares no memory with the first, so what it finds can
    // only come from the file.
    History again(dir.path() + "/not/yet/there");
    again.load();
    ASSERT_EQ(again.entries().size(), 1);
    EXPECT_EQ(again.entries()[0].position, 40'000);
    EXPECT_EQ(again.resumeAt("/a.mkv"), 40'000);
}

TEST(History, FileTextRoundTripsExactly)
{
    // Microseconds appear only when they are not zero; paths keep backslashes and accents.
    const QByteArray file =
        QByteArray(
            R"([{"path":"C:\\Films\\Été.mkv","pos":1800000,"dur":3600000,"at":"2025-03-14T21:07:33.512"},)") +
        R"({"path":"http://radio.example/live?x=1","pos":0,"dur":0,"at":"2025-03-14T21:07:33.512081"},)" +
        R"({"path":"/music/a \"quoted\" name.mp3","pos":5,"dur":7,"at":"1999-12-31T23:59:59.000001"}])";
    QTemporaryDir dir;
    ASSERT_TRUE(testfiles::write(dir.path() + "/history.json", file));
    History h(dir.path());
    h.load();
    ASSERT_EQ(h.entries().size(), 3);
    EXPECT_EQ(h.entries()[0].path, QString::fromUtf8("C:\\Films\\\u00c9t\u00e9.mkv"));
    // The fraction .512081 is split in two: opened holds the 512 ms and openedMicros the remaining
    // 81 µs. Both are needed to write the same text back.
    EXPECT_EQ(h.entries()[1].openedMicros, 81);
    EXPECT_EQ(h.toJson(), file);
    h.saveNow();
    EXPECT_EQ(testfiles::read(h.filePath()), file);
}

TEST(History, TheSubtitleDelayIsAnOptionalFieldReadAndWrittenBothWays)
{
    // Written after the other keys, and only when set: a file without delays keeps the older form.
    const QByteArray file =
        QByteArray(R"([{"path":"/a.mkv","pos":0,"dur":0,"at":"2025-03-14T21:07:33.512","subDelay":-300},)") +
        R"({"path":"/b.mkv","pos":0,"dur":0,"at":"2025-03-14T21:07:33.512"}])";
    QTemporaryDir dir;
    ASSERT_TRUE(testfiles::write(dir.path() + "/history.json", file));
    History h(dir.path());
    h.load();
    ASSERT_EQ(h.entries().size(), 2);
    // The delay is in milliseconds and may be negative.
    EXPECT_EQ(h.entries()[0].subtitleDelay, -300);
    EXPECT_EQ(h.entries()[1].subtitleDelay, 0);
    EXPECT_EQ(h.toJson(), file);

    // Set, changed, cleared again; an item without an entry gets none.
    h.setSubtitleDelay("/b.mkv", 1500);
    // Setting 0 takes the key out of the file again, as the text compared below shows.
    h.setSubtitleDelay("/a.mkv", 0);
    h.setSubtitleDelay("/never played.mkv", 700);
    ASSERT_TRUE(waitIdle(h));
    EXPECT_EQ(testfiles::read(h.filePath()),
              QByteArray(R"([{"path":"/a.mkv","pos":0,"dur":0,"at":"2025-03-14T21:07:33.512"},)") +
                  R"({"path":"/b.mkv","pos":0,"dur":0,"at":"2025-03-14T21:07:33.512","subDelay":1500}])");
    EXPECT_FALSE(h.find("/never played.mkv"));

    // A value this program cannot read is no delay: the entry and those after it stay.
    ASSERT_TRUE(testfiles::write(h.filePath(), R"([{"path":"/1","subDelay":"0.3"},{"path":"/2","subDelay":true},)"
                                               R"({"path":"/3","subDelay":250.7},{"path":"/4","subDelay":9e18}])"));
    // A bad delay is treated more gently than a bad position, which ends the loading at that
    // entry. Text and a boolean give 0, 250.7 is cut to 250, and 9e18 is held at 3'600'000 ms.
    h.load();
    ASSERT_EQ(paths(h), (QStringList{"/1", "/2", "/3", "/4"}));
    EXPECT_EQ(h.entries()[0].subtitleDelay, 0);
    EXPECT_EQ(h.entries()[1].subtitleDelay, 0);
    EXPECT_EQ(h.entries()[2].subtitleDelay, 250);
    EXPECT_EQ(h.entries()[3].subtitleDelay, 3'600'000) << "clamped to an hour";
}

TEST(History, NewEntriesCarryALocalTimestampWithoutZone)
{
    QTemporaryDir dir;
    History h(dir.path());
    // The window is a millisecond wider on each side, so that rounding in the clock readings
    // cannot fail the test.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    h.touch("/a.mkv");
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
    EXPECT_GE(h.entries()[0].opened, before);
    EXPECT_LE(h.entries()[0].opened, after);
    const QString text = QString::fromUtf8(h.toJson());
    static const QRegularExpression re(
        R"(^\[\{"path":"/a\.mkv","pos":0,"dur":0,"at":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?"\}\]$)");
    EXPECT_TRUE(re.match(text).hasMatch()) << text.toStdString();
    // Cutting at the quotes, the path is piece 3, the keys "pos", "dur" and "at" are pieces 5, 7
    // and 9, and the time is piece 11.
    const QString at = text.section(u'"', 11, 11);
    // The first 23 characters run to the milliseconds. Any microseconds are dropped, because
    // opened does not hold them.
    EXPECT_EQ(QDateTime::fromString(at.left(23), Qt::ISODateWithMs), h.entries()[0].opened);
    ASSERT_TRUE(waitIdle(h));
}

// Entries before the first unreadable one are kept, and that one and those after it are dropped.
// Text that is not valid JSON as a whole gives an empty list, even if its first element looks
// complete.
TEST(History, LoadStopsAtTheFirstUnreadableElementAndNeverFails)
{
    const struct
    {
        const char *name;
        QByteArray file;
        QStringList paths;
    } cases[] = {
        {"third lacks path", R"([{"path":"/1"},{"path":"/2"},{"pos":1},{"path":"/4"}])", {"/1", "/2"}},
        {"element not an object", R"([{"path":"/1"},"/2",{"path":"/3"}])", {"/1"}},
        {"path not a string", R"([{"path":"/1"},{"path":2}])", {"/1"}},
        {"pos as text", R"([{"path":"/1"},{"path":"/2","pos":"10"}])", {"/1"}},
        {"dur as bool", R"([{"path":"/1","dur":true}])", {}},
        {"at as number", R"([{"path":"/1"},{"path":"/2","at":20250314}])", {"/1"}},
        {"nulls are zero", R"([{"path":"/1","pos":null,"dur":null,"at":null}])", {"/1"}},
        {"unknown members", R"([{"path":"/1","rating":5}])", {"/1"}},
        {"not capped or sorted", R"([{"path":"/b"},{"path":"/a"},{"path":"/b"}])", {"/b", "/a", "/b"}},
        {"empty array", "[]", {}},
        {"missing", {}, {}},
        {"empty file", "", {}},
        {"invalid JSON", R"([{"path":"/1"},)", {}},
        {"top level object", R"({"path":"/1"})", {}},
        {"non-UTF-8", "[{\"path\":\"/\xE9t\xE9.mp3\"}]", {}},
        {"binary junk", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}},
        {"deep nesting", QByteArray(100000, '[') + QByteArray(100000, ']'), {}},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        History h(dir.path());
        h.touch("/left over"); // load replaces what was there
        // A pass still running could write over the test file put in place below.
        ASSERT_TRUE(waitIdle(h));
        // Compared as a std::string, since == on two char pointers would compare addresses. The
        // file is there to remove because the touch above saved it.
        if (std::string(c.name) == "missing") {
            ASSERT_TRUE(QFile::remove(h.filePath()));
        } else {
            ASSERT_TRUE(testfiles::write(h.filePath(), c.file));
        }
        QSignalSpy changed(&h, &History::changed);
        h.load();
        EXPECT_EQ(paths(h), c.paths) << c.name;
        // load() announces once whatever it finds, even when the file is missing or unreadable.
        EXPECT_EQ(changed.count(), 1) << c.name;
        EXPECT_FALSE(h.isSaving()) << c.name << ": loading writes nothing";
    }

    // Numbers: floating point truncated, absent or null zero; "at" missing or unreadable: the time of
    // loading; with a zone: converted to local time (here Central European, one hour ahead in March).
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // Makes the C library take up the new TZ value. It is called again after the old value is put
    // back, because the setting is shared by the whole process.
    tzset();
    // In local time, one hour ahead of UTC, this is the same moment as 20:07:33.512Z and as
    // 21:07:33.512+01:00, the two forms in the file.
    const QDateTime zoned(QDate(2025, 3, 14), QTime(21, 7, 33, 512));
    QTemporaryDir dir;
    ASSERT_TRUE(testfiles::write(dir.path() + "/history.json",
                                 R"([{"path":"/1","pos":1234.9,"dur":-0.5},)"
                                 R"({"path":"/2","at":"yesterday"},)"
                                 R"({"path":"/3","at":"2025-03-14T20:07:33.512Z"},)"
                                 R"({"path":"/4","at":"2025-03-14 21:07:33.512+01:00"},)"
                                 R"({"path":"/5","pos":1e300,"at":"2025-02-30T10:00:00"}])"));
    History h(dir.path());
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    h.load();
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
    ASSERT_EQ(h.entries().size(), 5);
    EXPECT_EQ(h.entries()[0].position, 1234);
    EXPECT_EQ(h.entries()[0].duration, 0);
    EXPECT_GE(h.entries()[0].opened, before);
    EXPECT_LE(h.entries()[0].opened, after);
    EXPECT_GE(h.entries()[1].opened, before);
    EXPECT_EQ(h.entries()[2].opened, zoned);
    EXPECT_EQ(h.entries()[2].opened.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(h.entries()[3].opened, zoned);
    // 1e300 does not fit in 64 bits, and converting it unchecked would be undefined, so the
    // largest value is expected.
    EXPECT_EQ(h.entries()[4].position, std::numeric_limits<qint64>::max());
    EXPECT_GE(h.entries()[4].opened, before) << "an impossible date is unreadable";
    // From "/3" to the first digit of its time there are 26 characters, with "pos":0 and "dur":0
    // between them. The 23 after that are the time to the millisecond, now local and without a
    // zone.
    EXPECT_EQ(h.toJson().mid(h.toJson().indexOf("/3") + 26, 23), QByteArray("2025-03-14T21:07:33.512"));
    // A null value means that TZ was not set at all, which is different from being set to nothing,
    // so it is removed again.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST(History, DatesOutsideFourDigitYearsBecomeTheTimeOfLoadingAndNumbersBeyondADoubleAreClamped)
{
    const QByteArray oldTz = qgetenv("TZ");
    // With local time equal to UTC, dates without a zone stay as written, and 9999-12-31T23:30 at
    // -01:00 becomes half past midnight on the first day of year 10000.
    qputenv("TZ", "UTC0");
    tzset();
    const struct
    {
        const char *at;
        const char *written; // empty: the time of loading
    } cases[] = {
        {"+999999-01-01T00:00:00", ""},
        {"999999-06-01T12:00:00", ""},
        {"10000-01-01T00:00:00", ""},
        {"-0001-01-01T00:00:00", ""},
        {"0000-01-01T00:00:00", ""},
        // Moved into local time, past the last four-digit year.
        {"9999-12-31T23:30:00-01:00", ""},
        {"0001-01-01T00:00:00", "0001-01-01T00:00:00.000"},
        {"9999-12-31T23:59:59.999", "9999-12-31T23:59:59.999"},
    };
    QByteArray file = "[";
    // The path can be the same for all, because loading keeps duplicates and their order. Entry i
    // therefore belongs to case i.
    for (const auto &c : cases)
        file += QByteArray(R"({"path":"/a","at":")") + c.at + R"("},)";
    // One number beyond a double's range no longer costs the whole file.
    file += R"({"path":"/b","pos":1e999,"dur":2e999}])";
    QTemporaryDir dir;
    ASSERT_TRUE(testfiles::write(dir.path() + "/history.json", file));
    History h(dir.path());
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    h.load();
    // One more than the cases, for "/b" at the end.
    ASSERT_EQ(h.entries().size(), qsizetype(std::size(cases)) + 1);
    // Every date as written back, each with its four-digit year.
    static const QRegularExpression at(R"re("at":"([^"]*)")re");
    QStringList written;
    // The loop has no step of its own: next() moves the iterator on.
    for (auto it = at.globalMatch(QString::fromUtf8(h.toJson())); it.hasNext();)
        written << it.next().captured(1);
    ASSERT_EQ(written.size(), h.entries().size());
    static const QRegularExpression fourDigits(R"(^\d{4}-\d\d-\d\dT)");
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        EXPECT_TRUE(fourDigits.match(written[i]).hasMatch())
            << cases[i].at << " -> " << written[i].toStdString();
        if (*cases[i].written)
            EXPECT_EQ(written[i], QString::fromLatin1(cases[i].written)) << cases[i].at;
        else
            EXPECT_GE(h.entries()[i].opened, before) << cases[i].at;
    }
    // 1e999 is beyond the largest double, about 1.8e308, and ends at the same limit as 1e300 does
    // above.
    EXPECT_EQ(h.entries().back().position, std::numeric_limits<qint64>::max());
    EXPECT_EQ(h.entries().back().duration, std::numeric_limits<qint64>::max());
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST(History, HugeFilesAreNotRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testfiles::write(dir.path() + "/history.json", R"([{"path":"/1"}])"));
    // Grows the file to 1 GiB (1 << 30 bytes) without writing the data: the added part reads as
    // zeros.
    ASSERT_EQ(truncate(qPrintable(dir.path() + "/history.json"), qint64(1) << 30), 0);
    History h(dir.path());
    h.load();
    EXPECT_TRUE(h.entries().isEmpty());
}

TEST(History, RemoveAndClearAnnounceAndSave)
{
    QTemporaryDir dir;
    History h(dir.path());
    for (const char *p : {"/a", "/b", "/c"})
        h.touch(p);
    ASSERT_TRUE(waitIdle(h));
    QSignalSpy changed(&h, &History::changed);
    h.remove("/b");
    EXPECT_EQ(paths(h), QStringList({"/c", "/a"}));
    h.remove("/not there");
    // Two removals give two signals, so removing a path that is not in the list is announced too.
    EXPECT_EQ(changed.count(), 2);
    ASSERT_TRUE(waitIdle(h));
    History reread(dir.path());
    reread.load();
    EXPECT_EQ(paths(reread), QStringList({"/c", "/a"}));

    h.clear();
    EXPECT_TRUE(h.entries().isEmpty());
    EXPECT_EQ(changed.count(), 3);
    ASSERT_TRUE(waitIdle(h));
    // Clearing leaves a file with an empty array and does not delete it.
    EXPECT_EQ(testfiles::read(h.filePath()), QByteArray("[]"));
}
