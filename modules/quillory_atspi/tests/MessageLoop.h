#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace atspitest
{
    /** Runs JUCE's message loop on this, the message thread, until the condition holds or the
        timeout passes; returns whether it held. The condition is looked at after each step of
        the loop, so a short step tells sooner when it came.
    */
    template <typename Condition>
    bool runLoopUntil (Condition condition, double timeoutMilliseconds = 10000.0, int stepMilliseconds = 5)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (stepMilliseconds);
        }

        return true;
    }

    /** Runs the loop until every message posted before this call has been handled; false if
        that never came.
    */
    inline bool runQueuedMessages()
    {
        auto reached = std::make_shared<bool> (false);

        juce::MessageManager::callAsync ([reached]
                                         {
                                             *reached = true;
                                         });

        return runLoopUntil ([reached]
                             {
                                 return *reached;
                             });
    }
} // namespace atspitest
