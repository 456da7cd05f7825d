// Links that fail in the ways a network fails, played by the real kavro_player under Xvfb against a
// server on 127.0.0.1 in this test: one that accepts and never answers, one that closes at once,
// one that answers garbage. Each time the player shows the failure, moves on to the next item of
// the queue 3 s later, and the window keeps drawing meanwhile (the longest gap between two frames
// is printed).
#include <QDateTime>

#include <gtest/gtest.h>

#include "local_http_server.h"
#include "media_fixtures.h"
#include "qt_path.h"
#include "real_player.h"
#include "wait_for.h"

#include <cstdio>

namespace {

using namespace realplayer;

constexpr qint64 kSaneGapMs = 10000;

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

class NetworkFaults : public RealPlayerTest
{
protected:
    void SetUp() override
    {
        RealPlayerTest::SetUp();
        enableProbe();
    }
};

TEST_F(NetworkFaults, FailedLinkShowsTheFailureAndSkipsToTheNextItemWhileTheWindowDraws)
{
    MediaFixtures media;
    const struct
    {
        const char *name;
        LocalHttpServer::Mode mode;
    } cases[] = {
        {"never answers", LocalHttpServer::Mode::Silent},
        {"closes at once", LocalHttpServer::Mode::CloseAtOnce},
        {"answers garbage", LocalHttpServer::Mode::Garbage},
    };
    LocalHttpServer server;
    ASSERT_TRUE(server.listen());

    // A running player that has drawn its first frames; each queue is handed to it.
    startFirst();
    ASSERT_TRUE(waitFor([&] { return probe().frames() > 0; }, 60000)) << "the window draws nothing";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setMode(c.mode);
        const int asked = int(server.requests().size());
        // A queue of the link and a clip after it in name order ("Fault" before "Next").
        const QString link = server.url(QString("Fault %1.mkv").arg(asked)).toString();
        const QString next = q(media.video({.name = "Next " + std::to_string(asked) + ".mkv",
                                            .seconds = 30, .width = 160, .height = 120}));
        const qint64 begin = now();
        ASSERT_EQ(startAgain({link, next}), 0);
        ASSERT_TRUE(waitFor([&] { return probe().queue() == QStringList{link, next} && probe().index() == 0; },
                            60000))
            << probe().queue().join(" | ").toStdString();
        // Serve while the player tries: the server runs on this test's event loop.
        ASSERT_TRUE(waitFor([&] { return server.requests().size() > asked; }, 30000)) << "never asked";

        // The failure card, with the error the player reported.
        qint64 shown = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                const Probe p = probe();
                if (p.index() == 0 && !p.error().isEmpty() && p.itemVisible("failureCard"))
                    shown = now();
                return shown > 0 || p.index() != 0;
            },
            60000));
        EXPECT_GT(shown, 0) << "no failure shown before the next item";
        const QString error = probe().error();
        // Then the next item, 3 s later.
        qint64 skipped = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                if (probe().index() == 1 && probe().queue().size() == 2)
                    skipped = now();
                return skipped > 0;
            },
            30000))
            << "stayed on the failed link";
        EXPECT_TRUE(waitFor([&] { return !probe().itemVisible("failureCard") && probe().error().isEmpty(); }, 30000))
            << "the failure still shows on the next item";
        // The card is seen up to one probe write (250 ms) late; never skipped before about 3 s.
        if (shown > 0) {
            EXPECT_GE(skipped - shown, 2500);
        }

        ASSERT_TRUE(waitFor([&] { return probe().lastFrame() > skipped; }, 30000)) << "the window stopped drawing";
        const qint64 gap = probe().longestGap(begin, skipped);
        std::printf("network fault \"%s\": error \"%s\" shown %.1f s after the start, next item %.1f s later; "
                    "longest frame gap %lld ms\n",
                    c.name, qPrintable(error), double(shown - begin) / 1000, double(skipped - shown) / 1000,
                    static_cast<long long>(gap));
        EXPECT_LT(gap, kSaneGapMs);
    }
}

} // namespace
