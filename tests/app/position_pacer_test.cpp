// Position reports paced to the pictures: held while pictures come, sent with the next picture or
// once the hold runs out, and sent at once when no picture is on its way.
#include "position_pacer.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One step of a timeline: at `ms`, a picture announced or a position offered.
struct Step {
    qint64 ms;
    std::optional<double> position; // empty: a picture is due
};

// What went out: each position and whether it went at once ('now') or with a picture ('pic').
std::vector<std::string> run(const std::vector<Step> &steps)
{
    PositionPacer pacer;
    std::vector<std::string> sent;
    for (const Step &step : steps) {
        if (step.position) {
            if (pacer.offer(*step.position, step.ms))
                sent.push_back("now " + std::to_string(int(*step.position * 1000)));
        } else if (const std::optional<double> held = pacer.pictureDue(step.ms)) {
            sent.push_back("pic " + std::to_string(int(*held * 1000)));
        }
    }
    return sent;
}

} // namespace

TEST(PositionPacer, ReportsWaitForTheNextPictureOnlyWhilePicturesCome)
{
    const struct {
        const char *name;
        std::vector<Step> steps;
        std::vector<std::string> sent;
    } cases[] = {
        {"no picture yet: at once", {{0, 0.1}, {20, 0.12}}, {"now 100", "now 120"}},
        {"between two pictures: with the second",
         {{0, {}}, {10, 0.01}, {33, {}}, {45, 0.045}, {66, {}}},
         {"pic 10", "pic 45"}},
        {"two reports before a picture: the later one", {{0, {}}, {10, 0.01}, {20, 0.02}, {33, {}}}, {"pic 20"}},
        {"a picture with nothing held sends nothing", {{0, {}}, {33, {}}, {66, {}}}, {}},
        {"pictures stopped (paused, the picture ended): at once again",
         {{0, {}}, {20, 0.02}, {33, {}}, {33 + PositionPacer::kPicturesFlowingMs + 1, 5.0}},
         {"pic 20", "now 5000"}},
        {"a picture just within the window still holds",
         {{0, {}}, {PositionPacer::kPicturesFlowingMs, 0.1}, {PositionPacer::kPicturesFlowingMs + 5, {}}},
         {"pic 100"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.steps), c.sent) << c.name;
}

TEST(PositionPacer, AHeldReportIsGivenUpOnceAndOnlyOnce)
{
    PositionPacer pacer;
    EXPECT_FALSE(pacer.pictureDue(0).has_value());
    EXPECT_FALSE(pacer.offer(1.5, 10));
    EXPECT_TRUE(pacer.holding());
    EXPECT_EQ(pacer.release(), 1.5);
    EXPECT_FALSE(pacer.holding());
    EXPECT_FALSE(pacer.release().has_value());
    EXPECT_FALSE(pacer.pictureDue(33).has_value());
}
