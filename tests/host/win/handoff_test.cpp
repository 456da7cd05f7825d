// Hand-off between two real processes under Wine: the real kavro_player.exe as the messenger and a
// receiver process running the real receiver window and instance channel.
// Arguments: <kavro_player.exe> <kavro_test_receiver.exe>
#include "host_win.h"
#include "instance_record.h"
#include "wine_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// main fills both paths before RUN_ALL_TESTS, and the tests only read them. A test starts
// g_receiver once through Receiver and g_player for each hand-off through runMessenger or Process.
std::wstring g_player;
std::wstring g_receiver;

// The receiver reports over a pipe as bytes, so expected paths are built wide and compared in
// UTF-8. The length goes along without the terminating null.
std::string toUtf8(const std::wstring &wide)
{
    std::string out;
    WideToUtf8(wide.data(), int(wide.size()), out);
    return out;
}

// Puts a space and a pair of quotes around each argument, so {a, ""} becomes ` "a" ""` and the
// empty one still counts as an argument. Nothing inside is escaped: an argument must hold no
// double quote and must not end in a backslash, which would swallow the closing quote.
std::wstring quoted(const std::vector<std::wstring> &args)
{
    std::wstring line;
    for (const auto &arg : args)
        line += L" \"" + arg + L"\"";
    return line;
}

// Owns the process handle. A start that fails leaves it null, which started() reports and wait()
// answers with nullopt.
class Process
{
public:
    // Handles are inherited only when a pipe end is passed in, so a plain messenger holds none of
    // the test's pipes.
    Process(const std::wstring &exe, const std::vector<std::wstring> &args, const std::wstring &cwd = {},
            HANDLE in = nullptr, HANDLE out = nullptr)
    {
        std::wstring line = L"\"" + exe + L"\"" + quoted(args);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (in || out) {
            si.dwFlags = STARTF_USESTDHANDLES;
            si.hStdInput = in;
            si.hStdOutput = out;
            // STARTF_USESTDHANDLES replaces all three standard handles together, so the error
            // stream has to be named too or the child's messages would be lost.
            si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        }
        PROCESS_INFORMATION pi{};
        // CreateProcessW may write into the command line, so it gets the string's own mutable
        // buffer.
        if (CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, (in || out) ? TRUE : FALSE, 0, nullptr,
                           cwd.empty() ? nullptr : cwd.c_str(), &si, &pi)) {
            CloseHandle(pi.hThread);
            m_process = pi.hProcess;
        }
    }
    ~Process()
    {
        if (m_process) {
            // A wait of 0 ms only polls: a process that has ended keeps its exit code, one still
            // running is killed so that it cannot disturb the next test.
            if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT)
                TerminateProcess(m_process, 99);
            CloseHandle(m_process);
        }
    }
    bool started() const { return m_process != nullptr; }
    // Exit code, or nullopt while still running after `ms`.
    std::optional<DWORD> wait(DWORD ms)
    {
        if (!m_process || WaitForSingleObject(m_process, ms) != WAIT_OBJECT_0)
            return std::nullopt;
        // Read only once the process has ended; before that the call would deliver the "still
        // active" value as if it were an exit code.
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        return code;
    }

private:
    HANDLE m_process = nullptr;
};

// The receiver process, with its standard input and output connected to this test.
class Receiver
{
public:
    // Builds two pipes, hands one end of each to the child and starts the reader thread last, when
    // the members it uses exist.
    explicit Receiver(bool withWindow = false)
    {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        CreatePipe(&childIn, &m_toChild, &sa, 0);
        CreatePipe(&m_fromChild, &childOut, &sa, 0);
        // The pipes are created inheritable for the child's ends. The test's own ends are taken
        // out again, or the child would hold a copy of the writing end of its own input and never
        // see it close.
        SetHandleInformation(m_toChild, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_fromChild, HANDLE_FLAG_INHERIT, 0);
        std::vector<std::wstring> args;
        if (withWindow)
            args.push_back(L"--window");
        m_process = std::make_unique<Process>(g_receiver, args, std::wstring(), childIn, childOut);
        // The child has its own copies now. While the test kept childOut open, ReadFile would not
        // fail after the child's end and the reader thread could not be joined.
        CloseHandle(childIn);
        CloseHandle(childOut);
        m_reader = std::thread([this] { readLines(); });
    }
    ~Receiver()
    {
        // The order matters: ask the child to quit, give it 10 s, close its input, then reset(),
        // which kills it if it still runs. Its end breaks the output pipe, which ends the reader,
        // and only after the join may the handle the reader used be closed.
        send("quit");
        m_process->wait(10000);
        CloseHandle(m_toChild);
        m_process.reset();
        if (m_reader.joinable())
            m_reader.join();
        CloseHandle(m_fromChild);
    }
    void send(const std::string &command)
    {
        const std::string line = command + "\n";
        DWORD written = 0;
        WriteFile(m_toChild, line.data(), DWORD(line.size()), &written, nullptr);
    }
    // The next line, waiting up to 30 s (a cold Wine prefix is slow).
    std::string next()
    {
        // Lines already read are handed out even after the child has ended; "<eof>" comes only
        // when none are left. Both markers are plain strings, so a failed comparison shows which
        // of the two happened.
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return !m_lines.empty() || m_eof; }))
            return "<timeout>";
        if (m_lines.empty())
            return "<eof>";
        std::string line = m_lines.front();
        m_lines.pop_front();
        return line;
    }
    // Returns the next unread line, whatever it is. Every expected event must be taken with next()
    // first, and an unexpected one turns up here in place of the answer; the tests rely on this to
    // show that nothing extra was reported.
    std::string ask(const std::string &command)
    {
        send(command);
        return next();
    }

private:
    // Runs on the reader thread until the pipe breaks. A read may stop in the middle of a line:
    // "rai" followed by "se\r\nlis" yields "raise" and keeps "lis" in the buffer for the next
    // read.
    void readLines()
    {
        std::string buffer;
        char chunk[4096];
        DWORD n = 0;
        while (ReadFile(m_fromChild, chunk, sizeof chunk, &n, nullptr) && n > 0) {
            buffer.append(chunk, n);
            std::size_t pos;
            while ((pos = buffer.find('\n')) != std::string::npos) {
                std::lock_guard lock(m_mutex);
                std::string line = buffer.substr(0, pos);
                // Takes off one carriage return at the line's end only. One inside the line stays,
                // which the payload test needs for its "e\r" entry.
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                m_lines.push_back(line);
                buffer.erase(0, pos + 1);
                m_changed.notify_all();
            }
        }
        // Set under the lock, so a next() about to wait cannot miss it and sit out its 30 s.
        std::lock_guard lock(m_mutex);
        m_eof = true;
        m_changed.notify_all();
    }

    HANDLE m_toChild = nullptr;
    HANDLE m_fromChild = nullptr;
    std::unique_ptr<Process> m_process;
    std::thread m_reader;
    // Guards m_lines and m_eof, which the reader thread writes and the test thread reads.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_lines;
    bool m_eof = false;
};

// A private working folder for messengers started with relative names.
class WorkFolder
{
public:
    WorkFolder()
    {
        // GetTempPathW ends its result with a backslash, so the name is appended directly. The
        // process id keeps two runs at the same time apart.
        wchar_t tmp[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, tmp);
        m_path = std::wstring(tmp) + L"kavro-handoff-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_path.c_str(), nullptr);
        wchar_t full[MAX_PATH + 1];
        // Expected names are compared as text with paths the messenger has made absolute, so the
        // folder is brought into full form first.
        GetFullPathNameW(m_path.c_str(), MAX_PATH + 1, full, nullptr);
        m_path = full;
    }
    // Removes an empty folder only, which is enough because the tests use the names in it without
    // creating files.
    ~WorkFolder() { RemoveDirectoryW(m_path.c_str()); }
    const std::wstring &path() const { return m_path; }
    std::string item(const std::wstring &name) const { return toUtf8(m_path + L"\\" + name); }

private:
    std::wstring m_path;
};

// nullopt is unequal to every exit code, so a messenger that hangs for 60 s fails the caller's
// EXPECT_EQ and is then killed by the destructor.
std::optional<DWORD> runMessenger(const std::vector<std::wstring> &args, const std::wstring &cwd = {})
{
    Process messenger(g_player, args, cwd);
    EXPECT_TRUE(messenger.started());
    return messenger.wait(60000);
}

HWND findReceiver()
{
    // Message-only windows are found only below HWND_MESSAGE; a plain top-level search would not
    // list them.
    return FindWindowExW(HWND_MESSAGE, nullptr, instance::kReceiverClass, nullptr);
}

// Sends one hand-crafted record to the receiver; returns the reply, or -1 when the send failed.
long long sendRecord(ULONG_PTR tag, const void *data, DWORD bytes, bool nullRecord = false)
{
    // Goes past the player, so that tag, byte count and text can be chosen freely. -1 keeps a
    // missing window or a timeout apart from the reply 0 of a refused record.
    HWND receiver = findReceiver();
    if (!receiver)
        return -1;
    COPYDATASTRUCT record{tag, bytes, const_cast<void *>(data)};
    DWORD_PTR reply = 0;
    // WM_COPYDATA has to be sent, not posted, because the data need only stay valid during the
    // call. The timeout keeps a stuck receiver from hanging the test.
    if (!SendMessageTimeoutW(receiver, WM_COPYDATA, 0, nullRecord ? 0 : reinterpret_cast<LPARAM>(&record),
                             SMTO_NORMAL, 10000, &reply))
        return -1;
    return static_cast<long long>(reply);
}

// Relative names, "x" after "--add" included, become absolute in the messenger's own folder, and
// "sub\..\clip.mp4" loses its detour. Switches, the URL and absolute paths pass unchanged, and the
// empty argument disappears.
TEST(HandOff, ForwardedArgumentsAreNormalisedAndQueuedUntilReady)
{
    WorkFolder folder;
    Receiver receiver;
    ASSERT_EQ(receiver.next(), "listening");

    EXPECT_EQ(
        runMessenger({L"movie.mkv", L"--add", L"http://host/a b.mp4", L"x", L"--", L"", L"sub\\..\\clip.mp4",
                      L"C:\\abs\\film.mkv", L"D:\\Vid\u00e9os\\\u00e9t\u00e9.mkv"},
                     folder.path()),
        0u);
    EXPECT_EQ(receiver.next(), "raise");
    const std::string expected = "ready|" + folder.item(L"movie.mkv") + "|--add|http://host/a b.mp4|" +
                                 folder.item(L"x") + "|--|" + folder.item(L"clip.mp4") +
                                 "|C:\\abs\\film.mkv|D:\\Vid\xc3\xa9os\\\xc3\xa9t\xc3\xa9.mkv";
    EXPECT_EQ(receiver.ask("ready"), expected);
}

TEST(HandOff, RecordsBeforeReadyArriveOnceAsOneListThenEachRecordIsOneOpen)
{
    Receiver receiver;
    ASSERT_EQ(receiver.next(), "listening");

    // Both records arrive before "ready", so each raises the window at once while their entries
    // wait, in order, for the single list.
    EXPECT_EQ(runMessenger({L"C:\\m\\a.mkv", L"C:\\m\\b.mkv"}), 0u);
    EXPECT_EQ(runMessenger({L"--add", L"C:\\m\\c.mkv"}), 0u);
    EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.ask("ready"), "ready|C:\\m\\a.mkv|C:\\m\\b.mkv|--add|C:\\m\\c.mkv");

    EXPECT_EQ(runMessenger({L"C:\\m\\d.mkv"}), 0u);
    EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.next(), "open|C:\\m\\d.mkv");
    EXPECT_EQ(runMessenger({L"C:\\m\\e.mkv", L"https://example.org/f.m3u8"}), 0u);
    EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.next(), "open|C:\\m\\e.mkv|https://example.org/f.m3u8");
    // Nothing was kept for a second "ready".
    EXPECT_EQ(receiver.ask("ready"), "ready");
}

TEST(HandOff, StartWithoutArgumentsRaisesTheWindowAndOpensNothing)
{
    Receiver receiver;
    ASSERT_EQ(receiver.next(), "listening");
    EXPECT_EQ(runMessenger({}), 0u);
    EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.ask("ready"), "ready");
    EXPECT_EQ(runMessenger({}), 0u);
    EXPECT_EQ(receiver.next(), "raise");
    // The next event is the next record's, not an empty "open".
    EXPECT_EQ(runMessenger({L"C:\\m\\z.mkv"}), 0u);
    EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.next(), "open|C:\\m\\z.mkv");
}

TEST(HandOff, ReceiverChecksTheRecordAndSplitsItsPayload)
{
    Receiver receiver;
    ASSERT_EQ(receiver.next(), "listening");
    // Seven bytes cover "c", the line feed, "d" and half of the added null, so the odd byte has to
    // be dropped to get "c" and "d".
    const std::wstring padded = std::wstring(L"c\nd") + L'\0';
    // Ten bytes are five units: an unpaired surrogate with "x", a line feed, "f", a line feed. The
    // first line cannot be converted and goes alone; "f" must survive it.
    const wchar_t loneSurrogate[] = {0xD800, L'x', L'\n', L'f', L'\n', 0};
    struct Case
    {
        const char *name;
        ULONG_PTR tag;
        std::wstring text;
        // Given apart from the text, so it can cut the text short or split a unit: 1 byte of "zz"
        // holds no whole character, yet the record is accepted with no entries.
        DWORD bytes;
        bool nullRecord;
        // 1 for an accepted record, 0 for a refused one. The second case matches the right tag in
        // its low 32 bits, so the full pointer-sized value must be compared.
        long long reply;
    } cases[] = {
        {"another tag", 0x4B56504D, L"no\n", 6, false, 0},
        {"tag in the upper half", ULONG_PTR(0x1'0000'0000ull) | 0x4B56504C, L"no\n", 6, false, 0},
        {"empty lines skipped", 0x4B56504C, L"a\n\nb\n", 10, false, 1},
        {"no final line feed", 0x4B56504C, L"g\nh", 6, false, 1},
        {"one byte", 0x4B56504C, L"zz", 1, false, 1},
        {"odd byte count", 0x4B56504C, padded, 7, false, 1},
        {"carriage return kept", 0x4B56504C, L"e\r\n", 6, false, 1},
        {"invalid UTF-16 dropped", 0x4B56504C, loneSurrogate, 10, false, 1},
    };
    int accepted = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(sendRecord(c.tag, c.text.data(), c.bytes, c.nullRecord), c.reply) << c.name;
        accepted += c.reply == 1;
    }
    // Six of the eight records are accepted and each raises the window, even the one without
    // entries. A raise from a refused record would appear as the answer to "ready" below.
    for (int i = 0; i < accepted; ++i)
        EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.ask("ready"), "ready|a|b|g|h|c|d|e\r|f");
}

TEST(HandOff, OnlyTheExactUnregisterSwitchIsNeverHandedOff)
{
    Receiver receiver;
    ASSERT_EQ(receiver.next(), "listening");
    // It runs as a full instance; this test folder has no application library, so that ends with 1.
    EXPECT_EQ(runMessenger({L"C:\\x\\a.mkv", L"--unregister"}), 1u);
    // A file whose name holds the same letters is a file like any other.
    EXPECT_EQ(runMessenger({L"C:\\x\\a--unregister.mkv", L"C:\\x\\my--unregister-list.m3u"}), 0u);
    // Two starts but one raise: had the first handed off, a second raise or its a.mkv would show
    // in the answer.
    EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.ask("ready"), "ready|C:\\x\\a--unregister.mkv|C:\\x\\my--unregister-list.m3u");
}

// Names Explorer hands over as they are: spaces, quotes (Windows names hold single ones only), a
// leading dash, and a path far beyond the old 260-character limit, made absolute whole.
TEST(HandOff, LongAndOddNamesArriveIntact)
{
    WorkFolder folder;
    Receiver receiver;
    ASSERT_EQ(receiver.next(), "listening");
    // 3 characters for the drive, ten folders of 35 and two of 36 make 425. The folders are not
    // created, as only the name is worked on.
    std::wstring deep = L"C:\\";
    for (int i = 0; i < 12; ++i)
        deep += L"a folder with a rather long name " + std::to_wstring(i) + L"\\";
    ASSERT_GT(deep.size(), 400u);
    // "-dash.mkv" must come out absolute like any file, unlike "--add", which the other tests
    // expect back unchanged.
    EXPECT_EQ(runMessenger({deep + L"sub\\..\\film \u00e9t\u00e9.mkv", L"-dash.mkv", L"it's 'quoted'.mkv",
                            L"two  spaces.mkv"},
                           folder.path()),
              0u);
    EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.ask("ready"), "ready|" + toUtf8(deep) + "film \xc3\xa9t\xc3\xa9.mkv|" +
                                         folder.item(L"-dash.mkv") + "|" + folder.item(L"it's 'quoted'.mkv") +
                                         "|" + folder.item(L"two  spaces.mkv"));
}

TEST(HandOff, NoRunningInstanceMeansNoHandOffAndNoWait)
{
    // Needs the receivers of earlier tests to be gone, which ~Receiver sees to by waiting for the
    // process or killing it.
    ASSERT_EQ(findReceiver(), nullptr);
    Process player(g_player, {L"C:\\m\\a.mkv"});
    // A hand-off attempt would retry for 15 s; a first instance goes on at once (and stops here for
    // want of the application library).
    EXPECT_EQ(player.wait(10000), std::optional<DWORD>(1u));
}

TEST(HandOff, MessengerRetriesUntilTheReceiverAppears)
{
    WorkFolder folder;
    // Owned, as by a running instance whose receiver is not there yet.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, instance::kMutexName);
    ASSERT_NE(mutex, nullptr);
    Process messenger(g_player, {L"late.mkv"}, folder.path());
    ASSERT_TRUE(messenger.started());
    EXPECT_FALSE(messenger.wait(500).has_value()) << "the messenger gave up without a receiver";

    Receiver receiver;
    ASSERT_EQ(receiver.next(), "listening");
    EXPECT_EQ(messenger.wait(20000), std::optional<DWORD>(0u));
    EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.ask("ready"), "ready|" + folder.item(L"late.mkv"));
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

// `kill`, then a start: the closing instance must not take the file and lose it. It refuses, and
// the start becomes the player itself once the instance has ended (here it stops for want of the
// application library, with 1), without waiting out the hand-off's 15 s.
TEST(HandOff, AClosingInstanceRefusesAndTheStartTakesOverOnceItHasEnded)
{
    auto receiver = std::make_unique<Receiver>();
    ASSERT_EQ(receiver->next(), "listening");
    ASSERT_EQ(receiver->ask("refuse"), "refusing");
    EXPECT_EQ(sendRecord(instance::kRecordTag, L"x\n", 4), 0) << "a closing instance accepted a record";
    Process messenger(g_player, {L"C:\\m\\other.mkv"});
    ASSERT_TRUE(messenger.started());
    EXPECT_FALSE(messenger.wait(1000).has_value()) << "the start ended while the instance was still there";

    receiver->send("quit");
    std::vector<std::string> rest;
    for (std::string line = receiver->next(); line != "<eof>" && line != "<timeout>"; line = receiver->next())
        rest.push_back(line);
    EXPECT_TRUE(std::find(rest.begin(), rest.end(), "raise") == rest.end()) << "the record was taken";
    const auto ended = GetTickCount64();
    EXPECT_EQ(messenger.wait(10000), std::optional<DWORD>(1u));
    EXPECT_LT(GetTickCount64() - ended, 5000u) << "the start waited for its hand-off's deadline";
    receiver.reset();
}

TEST(HandOff, MinimisedWindowIsRestoredByAHandOff)
{
    // This window starts minimised, as the first answer confirms; otherwise the final 0 would
    // prove nothing.
    Receiver receiver(true);
    ASSERT_EQ(receiver.next(), "listening");
    ASSERT_EQ(receiver.ask("iconic"), "iconic|1");
    EXPECT_EQ(runMessenger({}), 0u);
    EXPECT_EQ(receiver.next(), "raise");
    EXPECT_EQ(receiver.ask("iconic"), "iconic|0");
}

// Windows ends a session with WM_QUERYENDSESSION, then WM_ENDSESSION, sent to every top-level window;
// the process may end as soon as the second returns, so the application saves during it.
TEST(SessionEnd, TheApplicationSavesBeforeWmEndSessionReturnsAndNotWhenItIsCancelled)
{
    Receiver receiver(true);
    ASSERT_EQ(receiver.next(), "listening");
    HWND window = FindWindowW(L"KAVRO_TEST_TOP_LEVEL", nullptr);
    ASSERT_NE(window, nullptr);
    // The message is sent, not posted, so whatever the window does for it is finished when the
    // lambda returns. The call itself gives 0 on a timeout, which fails the test; the window's own
    // answer comes back in result.
    auto send = [&](UINT message, WPARAM wParam) -> DWORD_PTR {
        DWORD_PTR result = 0;
        EXPECT_NE(
            SendMessageTimeoutW(window, message, wParam, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &result), 0);
        return result;
    };
    // Asked whether the session may end: it may, and nothing happens yet.
    EXPECT_EQ(send(WM_QUERYENDSESSION, 0), TRUE);
    // The end was cancelled by another program: nothing to do.
    send(WM_ENDSESSION, FALSE);
    // The next line is the answer to this question, not a "session-end".
    EXPECT_EQ(receiver.ask("iconic"), "iconic|1");
    // It ends: the handler runs inside the message.
    send(WM_ENDSESSION, TRUE);
    EXPECT_EQ(receiver.next(), "session-end");
    EXPECT_EQ(receiver.ask("iconic"), "iconic|1") << "one session-end only";
}

TEST(KeepAwake, LevelsSetTheExecutionStateAndClosingTheWindowWithdrawsIt)
{
    Receiver receiver(true);
    ASSERT_EQ(receiver.next(), "listening");
    const struct
    {
        // Level 1 sets the lowest bit, level 2 the lowest two, and the top bit is there
        // throughout. Levels outside the range are clamped: 7 gives the state of 2, and -3 that of
        // 0.
        int level;
        const char *state;
    } cases[] = {{2, "state|0x80000003"}, {1, "state|0x80000001"},  {0, "state|0x80000000"},
                 {7, "state|0x80000003"}, {-3, "state|0x80000000"}, {2, "state|0x80000003"}};
    for (const auto &c : cases) {
        EXPECT_EQ(receiver.ask("keepawake " + std::to_string(c.level)), "ok");
        EXPECT_EQ(receiver.ask("state"), c.state) << "level " << c.level;
    }
    // Level 2 is active: the window's end withdraws it and takes the receiver away.
    EXPECT_EQ(receiver.ask("close"), "closed");
    EXPECT_EQ(receiver.ask("state"), "state|0x80000000");
    EXPECT_EQ(findReceiver(), nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already removed its own flags, so only the two paths are counted here.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <kavro_player.exe> <kavro_test_receiver.exe>\n", argv[0]);
        return 2;
    }
    g_player = winePath(argv[1]);
    g_receiver = winePath(argv[2]);
    return RUN_ALL_TESTS();
}
