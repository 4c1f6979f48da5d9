#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace atspitest
{
    /** Runs JUCE's message loop on this, the message thread, until the condition holds or the
        timeout passes; returns whether it held.
    */
    template <typename Condition>
    bool runLoopUntil (Condition condition, int timeoutMilliseconds = 10000)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }
} // namespace atspitest
