// Nothing lost under SIGKILL: the real stores write in a child process (store_writer) that is killed
// at random moments, 200 times. After every kill each file must parse and hold one whole state, the
// last one written or the one being written (never a mix, never an empty file), the generations
// must keep rising from run to run (nothing left behind blocks the next write or the next load),
// and no temporary file may pile up in the data folder.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <optional>

namespace {

using json = nlohmann::ordered_json;

std::optional<json> parse(const QString &path, QString &problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = "unreadable";
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) {
        problem = "empty";
        return std::nullopt;
    }
    json doc = json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (doc.is_discarded()) {
        problem = "not JSON: " + QString::fromUtf8(bytes.left(200));
        return std::nullopt;
    }
    return doc;
}

// The generation of playlists.json: one playlist "Generation" whose five items all name it.
std::optional<long long> playlistGeneration(const json &doc)
{
    if (!doc.is_array() || doc.size() != 1 || doc[0].value("name", "") != "Generation")
        return std::nullopt;
    const json &items = doc[0]["items"];
    if (!items.is_array() || items.size() != 5)
        return std::nullopt;
    std::optional<long long> generation;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const QString item = QString::fromStdString(items[k].get<std::string>());
        if (item != QStringLiteral("/media/gen-%1-%2.mkv").arg(item.section('-', 1, 1)).arg(k))
            return std::nullopt;
        const long long g = item.section('-', 1, 1).toLongLong();
        if (generation && *generation != g)
            return std::nullopt; // a mix of two states
        generation = g;
    }
    return generation;
}

// g % 100 of settings.json, when every member derives from the same value.
std::optional<int> settingsValue(const json &doc)
{
    static const char *const accents[] = {"emerald", "orange", "red",  "pink",
                                          "violet",  "blue",   "teal", "graphite"};
    if (!doc.is_object() || doc.size() != 7 || !doc["volume"].is_number_float())
        return std::nullopt;
    const int v = int(doc["volume"].get<double>());
    const json expected = {{"lang", v % 2 ? "fr" : "en"}, {"accent", accents[v % 8]},
                           {"sidebar", (v & 2) != 0},     {"dark", (v & 4) != 0},
                           {"volume", double(v)},         {"resume", (v & 8) != 0},
                           {"previews", (v & 16) != 0}};
    return doc == expected ? std::optional<int>(v) : std::nullopt;
}

// The newest generation of history.json: entries for strictly falling generations, at most 40.
std::optional<long long> historyGeneration(const json &doc)
{
    if (!doc.is_array() || doc.size() > 40)
        return std::nullopt;
    long long newest = 0, previous = -1;
    for (const json &entry : doc) {
        if (!entry.is_object() || !entry["path"].is_string() || !entry["pos"].is_number_integer())
            return std::nullopt;
        const QString path = QString::fromStdString(entry["path"].get<std::string>());
        const long long g = path.section('-', 1, 1).toLongLong();
        if (path != QStringLiteral("/media/gen-%1-h.mkv").arg(g) || (previous >= 0 && g >= previous))
            return std::nullopt;
        if (previous < 0)
            newest = g;
        previous = g;
    }
    return newest;
}

struct WriterRun
{
    bool loaded = false;
    long long lastWritten = -1; // the last "gen" line: settings and playlists were on disk
};

WriterRun parseOutput(const QByteArray &output)
{
    WriterRun run;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("loaded "))
            run.loaded = true;
        else if (line.startsWith("gen "))
            run.lastWritten = line.mid(4).toLongLong();
    }
    return run;
}

} // namespace

TEST(NothingLostUnderSigkill, StoresKilledAtRandomMomentsLeaveOneWholeStateAndGoOn)
{
    constexpr int kKills = 200;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/KAVRO PLAYER";
    auto *random = QRandomGenerator::global();

    long long playlistsBefore = 0, historyBefore = 0, lastWritten = 0;
    int killedWhileWriting = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        QProcess writer;
        writer.setProgram(KAVRO_STORE_WRITER);
        writer.setArguments({folder});
        writer.start();
        ASSERT_TRUE(writer.waitForStarted(10000));
        // Mostly in the middle of writing; now and then while it starts and loads.
        if (random->bounded(5) != 0) {
            QByteArray seen;
            while (!seen.contains("loaded ") && writer.waitForReadyRead(10000))
                seen = writer.peek(writer.bytesAvailable());
            QThread::usleep(random->bounded(150'000));
        } else {
            QThread::usleep(random->bounded(30'000));
        }
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        const WriterRun run = parseOutput(writer.readAllStandardOutput());
        killedWhileWriting += run.lastWritten >= 0;
        lastWritten = std::max(lastWritten, run.lastWritten);

        QString problem;
        if (QFile::exists(folder + "/playlists.json")) {
            const auto doc = parse(folder + "/playlists.json", problem);
            ASSERT_TRUE(doc) << "kill " << kill << ": playlists.json " << problem.toStdString();
            const auto g = playlistGeneration(*doc);
            ASSERT_TRUE(g) << "kill " << kill << ": playlists.json is no whole state: " << doc->dump();
            // The last state reported written, or the one after it that was being written.
            if (run.lastWritten >= 0) {
                EXPECT_TRUE(*g == run.lastWritten || *g == run.lastWritten + 1)
                    << "kill " << kill << ": generation " << *g << " after " << run.lastWritten;
            }
            EXPECT_GE(*g, playlistsBefore) << "kill " << kill << ": went back";
            playlistsBefore = *g;
        } else {
            ASSERT_LT(run.lastWritten, 0) << "kill " << kill << ": playlists.json vanished";
        }
        if (QFile::exists(folder + "/settings.json")) {
            const auto doc = parse(folder + "/settings.json", problem);
            ASSERT_TRUE(doc) << "kill " << kill << ": settings.json " << problem.toStdString();
            const auto v = settingsValue(*doc);
            ASSERT_TRUE(v) << "kill " << kill << ": settings.json is no whole state: " << doc->dump();
            if (run.lastWritten >= 0) {
                EXPECT_TRUE(*v == run.lastWritten % 100 || *v == (run.lastWritten + 1) % 100)
                    << "kill " << kill << ": settings of " << *v << " after " << run.lastWritten;
            }
        }
        if (QFile::exists(folder + "/history.json")) {
            const auto doc = parse(folder + "/history.json", problem);
            ASSERT_TRUE(doc) << "kill " << kill << ": history.json " << problem.toStdString();
            const auto g = historyGeneration(*doc);
            ASSERT_TRUE(g) << "kill " << kill << ": history.json is no whole state: " << doc->dump();
            EXPECT_GE(*g, historyBefore) << "kill " << kill << ": went back";
            EXPECT_LE(*g, lastWritten + 1) << "kill " << kill;
            historyBefore = *g;
        }
        // The three files and at most the temporary file of each, left by a write the kill cut short
        // and started over by the next: nothing piles up.
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &entry : entries)
            ASSERT_TRUE(QStringList({"history.json", "playlists.json", "settings.json", "history.json.tmp",
                                     "playlists.json.tmp", "settings.json.tmp"})
                            .contains(entry))
                << "kill " << kill << ": " << entries.join(", ").toStdString();
    }
    // Most runs were killed in the middle of writing, and every run went on from the last state.
    EXPECT_GT(killedWhileWriting, kKills / 2);
    EXPECT_GE(playlistsBefore, killedWhileWriting);
    std::printf("kills: %d, of which while writing: %d, last generation: %lld\n", kKills, killedWhileWriting,
                playlistsBefore);
}
