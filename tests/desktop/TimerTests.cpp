// JUCE's timers as the project's patches leave them: the timer thread sleeps while no timer
// is due, and what it used to keep up to date on its rounds stays right without them.

#include "ThreadSleep.h"
#include "VirtualDisplay.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
    struct CountingTimer : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            firedAt = juce::Time::getMillisecondCounterHiRes();
        }

        double firedAt = 0.0;
    };

    class TimerThread : public testing::Test
    {
    protected:
        /** Runs a timer once, so that the thread is there, and waits until it sleeps with no
            deadline. */
        bool waitUntilTheTimerThreadSleeps()
        {
            CountingTimer first;
            first.startTimer (1);

            return testsupport::waitUntil ([&]
                                           {
                                               messages->runDispatchLoopUntil (5);
                                               const auto thread = testsupport::juceTimerThreadOf (getpid());
                                               return first.firedAt > 0.0 && thread.has_value() && thread->waitsWithoutDeadline;
                                           });
        }

        /** What the thread said it was doing, for a failure. */
        static std::string timerThreadState()
        {
            const auto thread = testsupport::juceTimerThreadOf (getpid());
            return thread.has_value() ? thread->syscall : "no timer thread";
        }

        const juce::ScopedJuceInitialiser_GUI juce;
        juce::MessageManager* messages = juce::MessageManager::getInstance();
    };
} // namespace

TEST_F (TimerThread, SleepsWithoutADeadlineWhileNoTimerRuns)
{
    EXPECT_TRUE (waitUntilTheTimerThreadSleeps()) << timerThreadState();
}

TEST_F (TimerThread, ATimerStartedLongAfterTheThreadFellAsleepWaitsItsWholeInterval)
{
    ASSERT_TRUE (waitUntilTheTimerThreadSleeps()) << timerThreadState();

    // Long enough asleep that the time slept, were it taken from the new timer, would use up
    // its whole interval.
    std::this_thread::sleep_for (500ms);

    CountingTimer timer;
    const auto startedAt = juce::Time::getMillisecondCounterHiRes();
    timer.startTimer (200);

    ASSERT_TRUE (testsupport::waitUntil ([&]
                                         {
                                             messages->runDispatchLoopUntil (5);
                                             return timer.firedAt > 0.0;
                                         }));
    EXPECT_GE (timer.firedAt - startedAt, 199.0);
}

TEST_F (TimerThread, TheApproximateCounterIsCurrentWhileTheThreadSleeps)
{
    ASSERT_TRUE (waitUntilTheTimerThreadSleeps()) << timerThreadState();

    // Nothing of JUCE's reads the counter meanwhile: the timer thread sleeps, and the message
    // loop is not run.
    std::this_thread::sleep_for (500ms);

    const auto now = (juce::uint32) juce::Time::getMillisecondCounterHiRes();
    EXPECT_GE (juce::Time::getApproximateMillisecondCounter(), now);
}
