/*
 * Checks which folder startfolder::choose returns when media is opened and when something is
 * saved. The cases share one temporary tree with four real folders, whose root plays the profile,
 * so a candidate is missing only if its name was never created there.
 */
#include "start_folder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using startfolder::Purpose;

TEST(StartFolder, TheLastFilesFolderThenTheUsersFoldersThenTheProfile)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString films = root.filePath(u"Films"_s), videos = root.filePath(u"Videos"_s),
                  music = root.filePath(u"Music"_s), docs = root.filePath(u"Documents"_s),
                  profile = root.path();
    for (const QString &folder : {films, videos, music, docs})
        ASSERT_TRUE(QDir().mkpath(folder));
    // Only the folder of this path exists, never the file: the first case still expects Films
    // back.
    const QString last = films + u"/ep1.mkv"_s;
    struct Case
    {
        const char *name;
        Purpose purpose;
        QString lastOpened;
        // Tried in order: with None and then Music, None has no folder behind it, so Music is
        // expected; with None alone the choice falls to the profile.
        QStringList userFolders;
        QString expected;
    } cases[] = {
        {"open: beside the last file (even when the file itself is gone)", Purpose::OpenMedia, last, {videos}, films},
        {"open: the last file's folder is gone", Purpose::OpenMedia, root.filePath(u"Gone/x.mkv"_s), {videos}, videos},
        {"open: a link names no folder", Purpose::OpenMedia, u"https://example.org/a.mp4"_s, {videos}, videos},
        {"open: nothing opened yet, videos first", Purpose::OpenMedia, {}, {videos, music}, videos},
        {"open: no videos folder, music", Purpose::OpenMedia, {}, {root.filePath(u"None"_s), music}, music},
        {"open: none of them, the profile", Purpose::OpenMedia, {}, {root.filePath(u"None"_s)}, profile},
        {"save: documents, not beside the last file", Purpose::Save, last, {docs}, docs},
        {"save: no documents folder, the profile", Purpose::Save, last, {root.filePath(u"None"_s)}, profile},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startfolder::choose(c.purpose, c.lastOpened, c.userFolders, profile), c.expected) << c.name;
}
