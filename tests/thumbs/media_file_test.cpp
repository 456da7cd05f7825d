// OpenMediaFile, on Linux and under Wine: a regular file opens and reads, anything else (a folder, a
// device, a FIFO or a named pipe, nothing) is refused without blocking, and the identity tells
// files and versions of a file apart.

#include "media_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

class MediaFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("kavro-media-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + std::to_string(std::rand()));
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    fs::path Write(const std::string &name, const std::string &bytes)
    {
        const fs::path path = m_dir / fs::path(std::u8string(name.begin(), name.end()));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    static std::string Utf8(const fs::path &path)
    {
        const auto text = path.u8string();
        return std::string(text.begin(), text.end());
    }

    fs::path m_dir;
};

TEST_F(MediaFile, RegularFileOpensReadsSeeksAndSizes)
{
    const fs::path file = Write("vid\xC3\xA9o \xE2\x82\xAC.mkv", "0123456789"); // "vidéo €.mkv"
    FileIdentity identity;
    auto reader = OpenMediaFile(Utf8(file), &identity);
    ASSERT_TRUE(reader);
    uint64_t size = 0, at = 0;
    ASSERT_TRUE(reader->Size(&size));
    EXPECT_EQ(size, 10u);
    ASSERT_TRUE(reader->Seek(6, &at));
    EXPECT_EQ(at, 6u);
    char buffer[16] = {};
    uint32_t got = 0;
    ASSERT_TRUE(reader->Read(buffer, sizeof buffer, &got));
    EXPECT_EQ(std::string(buffer, got), "6789");
    ASSERT_TRUE(reader->Read(buffer, sizeof buffer, &got));
    EXPECT_EQ(got, 0u) << "the end";
    EXPECT_EQ(identity.size, 10u);
}

TEST_F(MediaFile, IdentityTellsFilesAndVersionsApart)
{
    const fs::path a = Write("a.mkv", "first");
    const fs::path b = Write("b.mkv", "first");
    FileIdentity first, again, other, changed;
    ASSERT_TRUE(OpenMediaFile(Utf8(a), &first));
    ASSERT_TRUE(OpenMediaFile(Utf8(a), &again));
    ASSERT_TRUE(OpenMediaFile(Utf8(b), &other));
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    Write("a.mkv", "the second version");
    ASSERT_TRUE(OpenMediaFile(Utf8(a), &changed));
    EXPECT_NE(first, changed);
}

TEST_F(MediaFile, AnythingButARegularFileIsRefused)
{
    std::vector<std::string> refused{Utf8(m_dir), Utf8(m_dir / "missing.mkv"), ""};
#ifdef _WIN32
    refused.push_back("NUL");
    // A pipe with a server waiting: opening it would succeed, reading it would wait.
    const wchar_t *name = L"\\\\.\\pipe\\kavro-media-file-test";
    HANDLE pipe = CreateNamedPipeW(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 4, 0, 0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    refused.push_back("\\\\.\\pipe\\kavro-media-file-test");
#else
    refused.push_back("/dev/zero");
    // Opening a FIFO for reading waits for a writer that never comes.
    const fs::path fifo = m_dir / "fifo.mkv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    refused.push_back(fifo.string());
#endif
    for (const std::string &path : refused) {
        SCOPED_TRACE(path);
        FileIdentity identity;
        EXPECT_FALSE(OpenMediaFile(path, &identity));
    }
#ifdef _WIN32
    CloseHandle(pipe);
#endif
}

} // namespace
