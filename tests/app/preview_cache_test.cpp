// The seek-bar picture cache: spans of times, keys, and the cap in bytes with the least recently
// used going first.

#include "preview_cache.h"

#include <gtest/gtest.h>

namespace {

// RGB888 takes three bytes a pixel, so 160 x 90 is 480 bytes a line and 43200 in all; the cap test
// below counts in such pictures. The fill is needed because a new QImage starts with uninitialised
// pixels.
QImage Picture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// The lookups below change one number at a time, the second (43) or the last (8), and either
// change alone must miss.
const FileIdentity kFile{1, 42, 1000, 7};

TEST(PreviewCache, AnswersTheSpanOfItsPictureForTheSameFileWidthAndKind)
{
    PreviewCache cache(1 << 20);
    // The last number ends the span and belongs to it: 3999999 still finds this picture, while
    // 4500001 is past the next one.
    cache.insert(kFile, 160, false, {Picture(160, 90, Qt::red), 2000000, 2000000, 3999999});
    cache.insert(kFile, 160, false, {Picture(160, 90, Qt::blue), 4000000, 4000000, 4500000});
    const struct
    {
        const char *label;
        FileIdentity file;
        int width;
        bool exact;
        qint64 atUs;
        std::optional<qint64> frame;
    } cases[] = {
        {"start of a span", kFile, 160, false, 2000000, 2000000},
        {"inside", kFile, 160, false, 3999999, 2000000},
        {"next span", kFile, 160, false, 4200000, 4000000},
        {"past the last span", kFile, 160, false, 4500001, std::nullopt},
        {"before every span", kFile, 160, false, 1999999, std::nullopt},
        {"another width", kFile, 240, false, 3000000, std::nullopt},
        {"exact asked", kFile, 160, true, 3000000, std::nullopt},
        {"the file changed", {1, 42, 1000, 8}, 160, false, 3000000, std::nullopt},
        {"another file", {1, 43, 1000, 7}, 160, false, 3000000, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto found = cache.find(c.file, c.width, c.exact, c.atUs);
        // Stops here on a mismatch, so *c.frame is read only when a frame is expected.
        ASSERT_EQ(found.has_value(), c.frame.has_value());
        if (found) {
            EXPECT_EQ(found->frameUs, *c.frame);
        }
    }
    // The same key again widens its span.
    cache.insert(kFile, 160, false, {Picture(160, 90, Qt::blue), 4000000, 4000000, 4100000});
    // The shorter span inserted just before must not cut the known one: 4400000 still hits
    // although that insert ended at 4100000. This one stretches the end to 5000000, and the count
    // stays at 2.
    cache.insert(kFile, 160, false, {Picture(160, 90, Qt::blue), 4000000, 4000000, 5000000});
    EXPECT_TRUE(cache.find(kFile, 160, false, 4900000));
    EXPECT_TRUE(cache.find(kFile, 160, false, 4400000));
    EXPECT_EQ(cache.count(), 2);
}

TEST(PreviewCache, KeepsToItsCapDroppingTheLeastRecentlyUsed)
{
    const qint64 one = Picture(160, 90, Qt::red).sizeInBytes();
    PreviewCache cache(one * 10);
    for (int i = 0; i < 10; ++i)
        cache.insert(kFile, 160, false, {Picture(160, 90, Qt::red), i * 1000, i * 1000, i * 1000 + 999});
    EXPECT_EQ(cache.bytes(), one * 10);
    ASSERT_TRUE(cache.find(kFile, 160, false, 0)); // the oldest becomes the most recent
    // Each insert into the full cache pushes one picture out. Picture 0 was just looked up, so
    // picture 1 goes first, then 2, and the end state is 0 plus 91 to 99.
    for (int i = 10; i < 100; ++i) {
        cache.insert(kFile, 160, false, {Picture(160, 90, Qt::red), i * 1000, i * 1000, i * 1000 + 999});
        EXPECT_LE(cache.bytes(), cache.capacity());
        ASSERT_TRUE(cache.find(kFile, 160, false, 0)) << "used at every step, never dropped";
    }
    EXPECT_EQ(cache.count(), 10);
    EXPECT_FALSE(cache.find(kFile, 160, false, 50 * 1000));
    EXPECT_TRUE(cache.find(kFile, 160, false, 99 * 1000));
    // A picture larger than the whole cap is not kept, and takes nothing with it but itself.
    cache.insert(kFile, 1920, false, {Picture(1920, 1080, Qt::red), 0, 0, 999});
    // 1920 x 1080 x 3 is 6220800 bytes against a cap of 432000.
    EXPECT_LE(cache.bytes(), cache.capacity());
    EXPECT_FALSE(cache.find(kFile, 1920, false, 0));
    cache.clear();
    EXPECT_EQ(cache.bytes(), 0);
    EXPECT_EQ(cache.count(), 0);
}

} // namespace
