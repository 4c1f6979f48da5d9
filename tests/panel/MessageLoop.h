#pragma once

#include <juce_events/juce_events.h>

namespace paneltest
{
    /** Lets JUCE's message loop run for a while on this, the message thread. */
    inline void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** Runs the message loop until the condition holds or the deadline passes; says whether it
        held.
    */
    template <typename Condition>
    bool runLoopUntil (Condition condition, double deadlineMilliseconds = 20000.0)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + deadlineMilliseconds;

        while (! condition() && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        return condition();
    }
} // namespace paneltest
