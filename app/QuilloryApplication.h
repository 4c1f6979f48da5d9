#pragma once

#include "SystemSignals.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <quillory_atspi/quillory_atspi.h>

/** The application object: opens the main window at start and quits when it is closed. */
class QuilloryApplication : public juce::JUCEApplication
{
public:
    QuilloryApplication() = default;
    ~QuilloryApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** The one top-level window; it hosts the generator panel for its whole life. */
    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (const juce::String& name);

        void closeButtonPressed() override;
        void childBoundsChanged (juce::Component* child) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    std::unique_ptr<SystemSignals> systemSignals;
    std::unique_ptr<atspi::AccessibilityBridge> accessibilityBridge;
    std::unique_ptr<MainWindow> mainWindow;
};
