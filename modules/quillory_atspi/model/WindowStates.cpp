// Window states: what the window system says of each window, read once per batch of calls.

#include "WindowStates.h"

#include <map>

namespace quillory::atspi
{
    namespace
    {
        // State shared by all the functions below: the count of live WindowStateReads and the
        // answers gathered while it is above zero. Peers serve as keys by address only and are not
        // owned.
        struct WindowReads
        {
            int holders = 0;
            std::map<const juce::ComponentPeer*, bool> focused, minimised;
        };

        WindowReads& windowReads()
        {
            static WindowReads shared; // the message thread's alone
            return shared;
        }

        template <typename ReadFn>
        bool readOncePerBatch (std::map<const juce::ComponentPeer*, bool>& known, const juce::ComponentPeer& peer, ReadFn read)
        {
            // With no batch open nothing is stored, since nothing would later clear it and the
            // answer would go stale.
            if (windowReads().holders == 0)
                return read();

            if (const auto found = known.find (&peer); found != known.end())
                return found->second;

            return known[&peer] = read();
        }
    } // namespace

    WindowStateReads::WindowStateReads()
    {
        ++windowReads().holders;
    }

    WindowStateReads::~WindowStateReads()
    {
        // Batches may nest. Only the last one to end clears the answers, so an inner one leaves
        // the outer one's intact.
        if (--windowReads().holders == 0)
            forgetWindowStates();
    }

    // Leaves the holder count alone, so a batch in progress goes on storing answers, beginning
    // with the next question asked.
    void forgetWindowStates()
    {
        windowReads().focused.clear();
        windowReads().minimised.clear();
    }

    bool isWindowFocused (juce::ComponentPeer& peer)
    {
        return readOncePerBatch (windowReads().focused, peer, [&]
                                 {
                                     return peer.isFocused();
                                 });
    }

    bool isShowingOnScreen (const juce::Component& component)
    {
        // As Component::isShowing: visible, and so is every parent, on a window not minimised.
        const auto* top = &component;

        // Stops at the topmost component without testing it, which is why its own visibility is
        // checked after the loop.
        for (; top->getParentComponent() != nullptr; top = top->getParentComponent())
            if (! top->isVisible())
                return false;

        if (! top->isVisible())
            return false;

        auto* peer = top->getPeer();

        if (peer == nullptr)
            return false;

        return ! readOncePerBatch (windowReads().minimised, *peer, [&]
                                   {
                                       return peer->isMinimised();
                                   });
    }
} // namespace quillory::atspi
