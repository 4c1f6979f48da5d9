#pragma once

#include "MessageLoop.h"

#include <quillory_atspi/hook/NativeAccessibility.h>
#include <quillory_atspi/model/ObjectTree.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace atspitest
{
    /** A plain window of the test's own on the tests' display, at a known place: no window
        manager moves it. Its children are what the test puts in it.
    */
    class TestWindow : public juce::Component
    {
    public:
        explicit TestWindow (const juce::String& name, juce::Rectangle<int> bounds = { 100, 80, 420, 320 })
        {
            setName (name);
            setBounds (bounds);
            setOpaque (true);
            addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            setVisible (true);
        }

        /** Gives the window the keyboard focus, as a click on it would; false if it never came. */
        bool takeFocus()
        {
            return runLoopUntil ([this]
                                 {
                                     auto* peer = getPeer();

                                     if (peer == nullptr)
                                         return false;

                                     if (! peer->isFocused())
                                         peer->grabFocus();

                                     return peer->isFocused();
                                 });
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkslategrey); }
    };

    /** The objects as a client knows them, told of every handler that goes away, as the
        server tells its tree.
    */
    class ClientView : private quillory::atspi::NativeAccessibilityListener
    {
    public:
        ClientView() { quillory::atspi::setNativeAccessibilityListener (this); }
        ~ClientView() override { quillory::atspi::setNativeAccessibilityListener (nullptr); }

        ClientView (const ClientView&) = delete;
        ClientView& operator= (const ClientView&) = delete;

        quillory::atspi::ObjectId idOf (juce::Component& component)
        {
            auto* handler = component.getAccessibilityHandler();
            return handler != nullptr ? tree.idOf (*handler) : quillory::atspi::noObject;
        }

        quillory::atspi::ObjectTree tree;

        /** How many of JUCE's accessibility events have been heard. */
        int eventsHeard = 0;

    private:
        void accessibilityEventOccurred (const juce::AccessibilityHandler& handler, quillory::atspi::NativeAccessibilityEvent event) override
        {
            ++eventsHeard;

            if (event == quillory::atspi::NativeAccessibilityEvent::elementDestroyed)
                tree.forget (handler);
        }

        void announcementPosted (const juce::String&, juce::AccessibilityHandler::AnnouncementPriority) override {}
    };
} // namespace atspitest
