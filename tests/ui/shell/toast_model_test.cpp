// The floating notice: one at a time, replaced at once, gone after four seconds.
#include "toast_model.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ToastModel, ASecondNoticeReplacesTheFirstAtOnceAndGetsItsOwnFourSeconds)
{
    ToastModel toast;
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(toast.width(), 420);

    toast.show(u"first"_s);
    EXPECT_TRUE(toast.shown());
    EXPECT_EQ(toast.text(), u"first"_s);
    const int firstSerial = toast.serial();

    // Let part of the first notice's time run out, then replace it.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    toast.show(u"second"_s);
    EXPECT_TRUE(toast.shown());
    EXPECT_EQ(toast.text(), u"second"_s);
    EXPECT_GT(toast.serial(), firstSerial);
    EXPECT_GT(toast.remainingMs(), ToastModel::durationMs - 150);

    // The same text again still counts as a new notice.
    const int secondSerial = toast.serial();
    toast.show(u"second"_s);
    EXPECT_GT(toast.serial(), secondSerial);
}

TEST(ToastModel, DismissesItselfAfterFourSeconds)
{
    ToastModel toast;
    QSignalSpy spy(&toast, &ToastModel::changed);
    QElapsedTimer clock;
    clock.start();
    toast.show(u"Subtitles loaded"_s);
    ASSERT_EQ(spy.count(), 1);
    ASSERT_TRUE(spy.wait(ToastModel::durationMs + 4000));
    EXPECT_FALSE(toast.shown());
    EXPECT_GE(clock.elapsed(), ToastModel::durationMs - 50);
    EXPECT_EQ(toast.remainingMs(), 0);
}

TEST(ToastModel, DismissHidesAtOnceAndIsHarmlessWhenNothingShows)
{
    ToastModel toast;
    QSignalSpy spy(&toast, &ToastModel::changed);
    toast.dismiss();
    EXPECT_EQ(spy.count(), 0);
    toast.show(u"x"_s);
    toast.dismiss();
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.wait(300));
}
