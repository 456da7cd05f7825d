// The portable hand-off pieces: argument normalisation, the record's payload, the instance channel,
// and on Unix the lock and the private runtime folder.
#include "instance_channel.h"
#include "instance_record.h"
#include "single_instance_unix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Items = std::vector<std::string>;

// Feeds each step of a hand-off fixed input and compares the exact result. Arguments are first
// made absolute, then packed into bytes, either as UTF-16 text with a line feed after each item
// or, for the socket, as raw bytes with a NUL after each item, and split again on arrival. The
// channel tests pass such lists to an InstanceChannel, which holds them until ready() and
// afterwards opens each record by itself. The folder and lock tests work on the real file system
// inside a temporary folder made for each test.
TEST(Normalise, KnownSwitchesAndLinksPassOthersBecomeAbsolute)
{
    // Only the switches the program knows pass as they are: anything else that starts with "--" is
    // a file in the starting folder, which the running instance would look for in its own.
    const Items args{"movie.mkv",
                     "--add",
                     "http://host/a b.mp4",
                     "x",
                     "--",
                     "",
                     "sub/../clip.mp4",
                     "/abs/./film.mkv",
                     "-",
                     "été.mkv",
                     "rtsp://cam",
                     "a:/b",
                     "--unregister.mkv",
                     "--fullscreen",
                     "--unregister",
                     "--add=1"};
    // Sixteen arguments give fifteen results because the empty one is dropped. Switches match only
    // as whole words, so "--add=1" and "--unregister.mkv" become files, and "a:/b" is a file too,
    // since its colon is not followed by two slashes.
    const Items expected{"/videos/movie.mkv",    "--add",
                         "http://host/a b.mp4",  "/videos/x",
                         "/videos/--",           "/videos/clip.mp4",
                         "/abs/film.mkv",        "/videos/-",
                         "/videos/été.mkv",      "rtsp://cam",
                         "/videos/a:/b",         "/videos/--unregister.mkv",
                         "/videos/--fullscreen", "--unregister",
                         "/videos/--add=1"};
    EXPECT_EQ(instance::NormaliseArguments(args, "/videos"), expected);
    // Names are bytes: line feeds, quotes and legacy encodings pass through untouched.
    EXPECT_EQ(
        instance::NormaliseArguments({"line\nbreak.mkv", "caf\xE9.mkv", "-dash.mkv", "a \"b\".mkv"},
                                     "/v\xE9"),
        (Items{"/v\xE9/line\nbreak.mkv", "/v\xE9/caf\xE9.mkv", "/v\xE9/-dash.mkv", "/v\xE9/a \"b\".mkv"}));
    // Without a current folder relative names travel as they are.
    EXPECT_EQ(instance::NormaliseArguments({"a.mkv"}, ""), Items{"a.mkv"});
}

TEST(Payload, ItemsAreSplitAtLineFeedsAndBadPiecesDropped)
{
    const struct
    {
        const char *name;
        // A string object and not a pointer, so that the text can hold a NUL. That row passes its
        // length, 13 units, because a string built from the bare literal would stop at the NUL.
        std::u16string text;
        std::size_t bytes; // of the text's payload; SIZE_MAX: all of it
        Items items;
    } cases[] = {
        {"empty lines skipped", u"a\n\nb\n", SIZE_MAX, {"a", "b"}},
        {"no final line feed", u"a\nb", SIZE_MAX, {"a", "b"}},
        {"empty payload", u"", SIZE_MAX, {}},
        {"one byte", u"zz", 1, {}},
        {"odd byte count drops the last byte", u"c\nd\n", 7, {"c", "d"}},
        {"carriage return kept", u"e\r\n", SIZE_MAX, {"e\r"}},
        {"lone surrogate drops its item only", std::u16string(u"\xD800x\nf\n"), SIZE_MAX, {"f"}},
        {"a NUL drops its item only", std::u16string(u"C:\\a\0b.mkv\ng\n", 13), SIZE_MAX, {"g"}},
        {"pairs and accents",
         u"\U0001F3B5 \u00e9t\u00e9\n",
         SIZE_MAX,
         {"\xF0\x9F\x8E\xB5 \xc3\xa9t\xc3\xa9"}},
    };
    for (const auto &c : cases) {
        const std::string bytes = instance::payloadBytes(c.text);
        // Cutting the payload short plays a damaged record. "c\nd\n" takes 8 bytes; with 7 the
        // last line feed loses half of itself and is ignored, yet "d" still counts as an item.
        // With 1 byte there is no whole unit and so no item.
        const std::size_t size = c.bytes == SIZE_MAX ? bytes.size() : c.bytes;
        EXPECT_EQ(instance::decodeItems(reinterpret_cast<const unsigned char *>(bytes.data()), size), c.items)
            << c.name;
    }
}

TEST(Payload, ForwardedTextEndsEveryItemWithALineFeed)
{
    // The empty item is left out and does not become an empty line.
    EXPECT_EQ(instance::joinItems({u"a", u"", u"--add"}), u"a\n--add\n");
    EXPECT_EQ(instance::joinItems({}), u"");
    const std::string bytes = instance::payloadBytes(u"a\n");
    // Each unit goes out low byte first, so "a" is 61 00 and the line feed 0A 00. The length 4 is
    // needed because the expected bytes contain NULs.
    EXPECT_EQ(bytes, std::string("a\0\n\0", 4));
}

TEST(Payload, Utf8ConversionRefusesMalformedText)
{
    // Four UTF-8 bytes become two UTF-16 units, the surrogate pair D83C DFB5.
    EXPECT_EQ(instance::toUtf16("\xF0\x9F\x8E\xB5"), std::u16string(u"\U0001F3B5"));
    // In order: a lead byte with nothing after it, an overlong form of "/", an encoded surrogate
    // (D800), a value above U+10FFFF, and a byte that UTF-8 never uses. Each must refuse the whole
    // text, not replace the bad part.
    for (const char *bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xFF"})
        EXPECT_FALSE(instance::toUtf16(bad).has_value()) << bad;
    // A low surrogate without a high one before it has no UTF-8 form.
    EXPECT_FALSE(instance::toUtf8(std::u16string(1, char16_t(0xDC00))).has_value());
}

// The socket record carries the command line's bytes: a Unix name may hold a line feed, a carriage
// return or bytes of a legacy encoding, and each must reach the running instance as it was.
TEST(SocketPayload, ByteItemsRoundTripWhateverTheyHold)
{
    const Items items{"/v/line\nbreak.mkv",        "/v/cr\rname.mkv", "/v/caf\xE9.mkv",         "--add",
                      "/v/ \"quoted\" 'name'.mkv", "/v/-dash.mkv",    "/v/\xF0\x9F\x8E\xB5.mkv"};
    const std::string bytes = instance::joinByteItems(items);
    EXPECT_EQ(instance::splitByteItems(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()),
              items);
    // NUL can separate the items because no Unix path or argument can contain it.
    EXPECT_EQ(instance::joinByteItems({"a", "", "b"}), std::string("a\0b\0", 4));
    const struct
    {
        const char *name;
        std::string bytes;
        Items items;
    } cases[] = {
        {"empty payload", "", {}},
        {"empty items skipped", std::string("\0a\0\0b\0", 6), {"a", "b"}},
        {"last item without its NUL", std::string("a\0b", 3), {"a", "b"}},
        {"line feeds are part of a name", std::string("a\nb\0", 4), {"a\nb"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            instance::splitByteItems(reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size()),
            c.items)
            << c.name;
}

TEST(SocketPayload, NamesThatAreNotUtf8BecomeLinksThatKeepTheirBytes)
{
    const struct
    {
        const char *name;
        std::string arg;
        std::string cwd;
        // Empty when the name has no text form: a link needs an absolute path, and a relative name
        // without a folder cannot give one.
        std::optional<std::string> text;
    } cases[] = {
        {"UTF-8 unchanged", "/v/\xc3\xa9t\xc3\xa9 #1?.mkv", "", "/v/\xc3\xa9t\xc3\xa9 #1?.mkv"},
        {"relative UTF-8 unchanged", "clip.mkv", "/v", "clip.mkv"},
        {"Latin-1, absolute", "/v/caf\xE9.mkv", "", "file:///v/caf%E9.mkv"},
        {"Latin-1, relative", "caf\xE9 1.mkv", "/my videos", "file:///my%20videos/caf%E9%201.mkv"},
        {"escapes what a link would read", "/v/%41#?\xFF\n.mkv", "", "file:///v/%2541%23%3F%FF%0A.mkv"},
        {"relative without a folder", "caf\xE9.mkv", "", std::nullopt},
    };
    // Only names that are not UTF-8 turn into links, so "#1?" stays as it is in a UTF-8 name. In a
    // link the percent sign must be escaped as well: "%41" becomes "%2541", or it would be read
    // back as "A".
    for (const auto &c : cases)
        EXPECT_EQ(instance::argumentText(c.arg, c.cwd), c.text) << c.name;
    const std::string bytes = instance::joinByteItems({"/v/caf\xE9.mkv", "rel\xE9.mkv", "/v/ok.mkv"});
    // The relative name that is not UTF-8 is dropped alone; the items on both sides of it still
    // arrive.
    EXPECT_EQ(
        instance::decodeSocketItems(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()),
        (Items{"file:///v/caf%E9.mkv", "/v/ok.mkv"}));
}

TEST(Payload, SocketHeaderCarriesTagAndSizeLittleEndian)
{
    const std::string header = instance::socketHeader(instance::kRecordTag, 0x01020304);
    ASSERT_EQ(header.size(), instance::kSocketHeaderSize);
    // Eight bytes of tag, then four of size. The size has four different bytes, so a wrong byte
    // order would show: 0x01020304 must be written as 04 03 02 01.
    EXPECT_EQ(header, std::string("LPVK\0\0\0\0\x04\x03\x02\x01", 12));
    std::uint64_t tag = 0;
    std::uint32_t size = 0;
    instance::parseSocketHeader(reinterpret_cast<const unsigned char *>(header.data()), tag, size);
    EXPECT_EQ(tag, instance::kRecordTag);
    EXPECT_EQ(size, 0x01020304u);
}

class ChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each call is kept as its own list, so a test can tell one record with two files from two
        // records with one file each.
        channel.setOpenHandler([this](const Items &items) { opened.push_back(items); });
        channel.setKeepAwakeSink([this](int level) { levels.push_back(level); });
        channel.setRaiseHandler([this] { ++raised; });
    }
    InstanceChannel channel;
    std::vector<Items> opened;
    std::vector<int> levels;
    int raised = 0;
};

TEST_F(ChannelTest, RecordsBeforeReadyComeBackOnceThenEachRecordIsOneOpen)
{
    channel.handleOpenedPaths({"/a", "/b"});
    channel.handleOpenedPaths({"--add", "/c"});
    EXPECT_TRUE(opened.empty());
    // ready() hands over everything held so far as one list in order of arrival. The window was
    // raised at once for both records, without waiting for ready().
    EXPECT_EQ(channel.ready(), (Items{"/a", "/b", "--add", "/c"}));
    EXPECT_EQ(raised, 2);

    channel.handleOpenedPaths({"/d"});
    channel.handleOpenedPaths({"/e", "/f"});
    EXPECT_EQ(opened, (std::vector<Items>{{"/d"}, {"/e", "/f"}}));
    // Records delivered through the open handler are not held as well, or their files would open
    // twice.
    EXPECT_EQ(channel.ready(), Items{});
}

TEST_F(ChannelTest, EmptyRecordRaisesAndOpensNothing)
{
    channel.handleOpenedPaths({});
    EXPECT_EQ(channel.ready(), Items{});
    channel.handleOpenedPaths({});
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ChannelTest, ClosingWithdrawsKeepAwakeAndStopsDelivery)
{
    channel.ready();
    channel.keepAwake(2);
    channel.keepAwake(-4);
    channel.keepAwake(2);
    channel.close();
    channel.handleOpenedPaths({"/late"});
    channel.keepAwake(1);
    // Levels below zero reach the sink as 0, so -4 gives the second entry. The last 0 comes from
    // close() itself, and the level asked for after it adds nothing.
    EXPECT_EQ(levels, (std::vector<int>{2, 0, 2, 0}));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(raised, 0);
}

TEST_F(ChannelTest, SessionEndReachesTheApplicationUntilTheWindowGoes)
{
    channel.endSession(); // no handler yet: nothing to run
    int ended = 0;
    channel.setSessionEndHandler([&] {
        ++ended;
        channel.close(); // the handler closes the window, which closes the channel
    });
    channel.endSession();
    EXPECT_EQ(ended, 1);
    channel.endSession();
    // Still 1: once the handler has closed the channel, a further session end does not reach it.
    EXPECT_EQ(ended, 1);
}

class RuntimeFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X's in place.
        char tmpl[] = "/tmp/kavro-rt-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        fs::create_directory(root + "/tmp");
    }
    // Environment variables belong to the whole process, so they are cleared here; a later test
    // would otherwise see paths that no longer exist.
    void TearDown() override
    {
        ::unsetenv("TMPDIR");
        ::unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(root);
    }
    std::string root;
};

TEST_F(RuntimeFolderTest, PrivateRuntimeFolderIsUsedElseAFolderOfOurOwn)
{
    const std::string runtime = root + "/run";
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(instance::RuntimeFolder(), std::optional<std::string>(runtime + "/kavro-player"));
    struct stat st
    {
    };
    ASSERT_EQ(::stat((runtime + "/kavro-player").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A runtime folder others can enter is not trusted.
    ::chmod(runtime.c_str(), 0755);
    // The user's number is part of the name, so users who share a temporary folder get different
    // folders.
    const std::string fallback = root + "/tmp/kavro-player-" + std::to_string(::getuid());
    EXPECT_EQ(instance::RuntimeFolder(), std::optional<std::string>(fallback));
    ASSERT_EQ(::stat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Nor is a fallback someone opened up, or a link put in its place.
    ::chmod(fallback.c_str(), 0777);
    // Both candidates are refused now. The opened folder is not repaired and reused, and the
    // caller gets no folder at all.
    EXPECT_EQ(instance::RuntimeFolder(), std::nullopt);
    // The name must be free first, since a link cannot be created over an existing folder.
    fs::remove(fallback);
    fs::create_directory_symlink(runtime, fallback);
    EXPECT_EQ(instance::RuntimeFolder(), std::nullopt);
}

TEST_F(RuntimeFolderTest, OneLockOwnerAtATimeAndAStaleSocketIsReplaced)
{
    const std::string folder = root;
    // Both locks live in one process, so ownership has to hold between two objects and not only
    // between two processes.
    instance::InstanceLock first, second;
    EXPECT_EQ(first.Acquire(folder), instance::InstanceLock::Result::Owner);
    EXPECT_EQ(second.Acquire(folder), instance::InstanceLock::Result::Busy);
    first.Release();
    EXPECT_EQ(second.Acquire(folder), instance::InstanceLock::Result::Owner);

    // A socket file left by a crashed instance: nothing listens, the new owner binds anew.
    const int stale = instance::ListenInstanceSocket(folder);
    ASSERT_GE(stale, 0);
    ::close(stale);
    // Closing the descriptor leaves the socket file on disk, but a send to it fails because nobody
    // listens.
    EXPECT_EQ(instance::SendRecord(instance::SocketPath(folder), instance::kSocketRecordTag, "", 1000), -1);
    // Binding to a path that exists fails, so this succeeds only if the leftover file is removed
    // first.
    const int fresh = instance::ListenInstanceSocket(folder);
    ASSERT_GE(fresh, 0);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(instance::SocketPath(folder).c_str(), &st), 0);
    // The mask keeps the group and other bits, which must all be clear; the owner's bits are not
    // checked.
    EXPECT_EQ(st.st_mode & 077, 0u) << "only the user may connect";
    ::close(fresh);
}
