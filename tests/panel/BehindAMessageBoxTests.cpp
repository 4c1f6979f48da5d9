// A screen reader's actions on the panel while a message box is open: the box keeps every
// control and link from acting, as it keeps the mouse and keys from them.

#include "DialogComponent.h"
#include "MessageLoop.h"

#include <quillory_atspi/model/Mapping.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
    /** A desktop that records, in order, each thing the panel asks of it. */
    PanelDesktop recordingDesktop (juce::StringArray& asked)
    {
        PanelDesktop desktop;
        desktop.chooseFolder = [&asked] (const juce::File&)
        {
            asked.add ("chooser");
            return FolderChoice::cancelled();
        };
        desktop.showMessage = [&asked] (juce::MessageBoxIconType, const juce::String&, const juce::String& message)
        {
            asked.add ("message " + message);
        };
        desktop.openInBrowser = [&asked] (const juce::URL& page)
        {
            asked.add ("page " + page.toString (false));
        };
        desktop.generatePreset = [&asked] (juce::File, int, juce::String)
        {
            asked.add ("generator");
        };
        return desktop;
    }

    /** Runs the loop until every message posted before this call has been handled. */
    bool runQueuedMessages()
    {
        auto reached = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([reached]
                                         {
                                             *reached = true;
                                         });
        return paneltest::runLoopUntil ([reached]
                                        {
                                            return *reached;
                                        });
    }

    /** Each of the panel's controls that has an action, with the action a click does. */
    std::vector<std::pair<juce::AccessibilityHandler*, juce::AccessibilityActionType>> pressableControlsOf (juce::Component& panel)
    {
        std::vector<std::pair<juce::AccessibilityHandler*, juce::AccessibilityActionType>> controls;

        for (auto* child : panel.getChildren())
            if (auto* handler = child->getAccessibilityHandler())
                for (const auto& action : quillory::atspi::actionsOf (*handler))
                    controls.emplace_back (handler, action.type);

        return controls;
    }
} // namespace

TEST (BehindAMessageBox, NoControlOrLinkActsForAClientButEachDoesOnceTheBoxIsClosed)
{
    juce::StringArray asked;
    DialogComponent panel { recordingDesktop (asked) };
    juce::DocumentWindow window { "Quillory", juce::Colours::black, juce::DocumentWindow::allButtons };
    window.setUsingNativeTitleBar (true);
    window.setContentNonOwned (&panel, true);
    window.setVisible (true);

    const auto controls = pressableControlsOf (panel);
    ASSERT_GE (controls.size(), 6u) << "the panel has four buttons and two links";

    auto box = std::make_unique<juce::AlertWindow> ("Quillory", "Please browse to a folder containing audio files", juce::MessageBoxIconType::WarningIcon);
    box->addButton ("OK", 1);
    box->enterModalState (true);

    for (const auto& [handler, action] : controls)
        EXPECT_FALSE (quillory::atspi::invokeForClient (*handler, action)) << handler->getComponent().getName();

    ASSERT_TRUE (runQueuedMessages());
    EXPECT_TRUE (asked.isEmpty()) << asked.joinIntoString (", ");

    box->exitModalState (0);
    box = nullptr;

    for (const auto& [handler, action] : controls)
        EXPECT_TRUE (quillory::atspi::invokeForClient (*handler, action)) << handler->getComponent().getName();

    EXPECT_TRUE (paneltest::runLoopUntil ([&]
                                          {
                                              return asked.size() == (int) controls.size();
                                          }))
        << asked.joinIntoString (", ");
    EXPECT_EQ (asked.size(), (int) controls.size());
    EXPECT_TRUE (asked.contains ("chooser")) << asked.joinIntoString (", ");

    window.clearContentComponent();
}
