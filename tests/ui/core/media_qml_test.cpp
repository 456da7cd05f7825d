// The Media singleton seen from QML gives the core's answers: a component evaluates each helper on
// a table of media references and reads the extension sets.
#include "library.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Loads a small inline QML object that maps the Media helpers over a list of references, then
// compares each result with the C++ library function called on the same reference. The list goes
// in through the refs property once the object exists, and the results come back as variant lists
// in the same order. Later checks pick out single entries by their position here, so a reference
// inserted before them shifts what they test.
const QStringList kRefs = {
    QStringLiteral("/music/Album/03 - Song.FLAC"),
    QStringLiteral("C:\\Videos\\Holiday 2023.mkv"),
    QStringLiteral("HTTPS://example.com/live/stream.m3u8?token=1"),
    QStringLiteral("rtsp://camera.local/"),
    QStringLiteral("/clips/no_extension"),
    QStringLiteral("/clips/tracker.mod"),
    QStringLiteral("ftp:/not-a-link.mp3"),
    QString(),
};

} // namespace

TEST(MediaQml, HelpersGiveTheCoresAnswers)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        import Kavro
        QtObject {
            property var refs: []
            readonly property var titles: refs.map(r => Media.titleOf(r))
            readonly property var links: refs.map(r => Media.isUrl(r))
            readonly property var audio: refs.map(r => Media.isAudioPath(r))
            readonly property var durations: [0, 9000, 75999, 3599999, 3725000, 90000000].map(ms => Media.fmtDuration(ms))
            readonly property var video: Media.videoExtensions
            readonly property var sound: Media.audioExtensions
        }
    )",
                      QUrl(QStringLiteral("qrc:/test/MediaProbe.qml")));
    // The caller owns what create() returns, and a QML error gives null. Declared after the
    // engine, the probe is also destroyed before it.
    std::unique_ptr<QObject> probe(component.create());
    ASSERT_TRUE(probe) << component.errorString().toStdString();
    // The refs array is empty at creation, so titles, links and audio start empty too; this write
    // re-evaluates them at once, without an event loop.
    probe->setProperty("refs", kRefs);

    const QVariantList titles = probe->property("titles").toList();
    const QVariantList links = probe->property("links").toList();
    const QVariantList audio = probe->property("audio").toList();
    ASSERT_EQ(titles.size(), kRefs.size());
    ASSERT_EQ(links.size(), kRefs.size());
    ASSERT_EQ(audio.size(), kRefs.size());
    for (qsizetype i = 0; i < kRefs.size(); ++i) {
        SCOPED_TRACE(kRefs[i].toStdString());
        EXPECT_EQ(titles[i].toString(), library::titleOf(kRefs[i]));
        EXPECT_EQ(links[i].toBool(), library::isUrl(kRefs[i]));
        EXPECT_EQ(audio[i].toBool(), library::isAudioPath(kRefs[i]));
    }
    // A few answers spelled out, so a helper that is wrong on both sides still fails.
    EXPECT_EQ(titles[0].toString(), "03 - Song");
    EXPECT_TRUE(links[2].toBool());
    // A scheme followed by a single slash is not a link.
    EXPECT_FALSE(links[6].toBool());
    EXPECT_TRUE(audio[0].toBool());
    EXPECT_FALSE(audio[2].toBool());

    const QStringList durations = probe->property("durations").toStringList();
    // Part seconds are cut, not rounded: 75999 ms gives 1:15. Hours appear only when needed and do
    // not wrap at a day, so 90000000 ms gives 25:00:00.
    const QStringList expected = {"0:00", "0:09", "1:15", "59:59", "1:02:05", "25:00:00"};
    EXPECT_EQ(durations, expected);

    EXPECT_EQ(probe->property("video").toStringList(), library::videoExtensions());
    EXPECT_EQ(probe->property("sound").toStringList(), library::audioExtensions());
    EXPECT_TRUE(probe->property("video").toStringList().contains("mkv"));
    EXPECT_TRUE(probe->property("sound").toStringList().contains("flac"));
}
