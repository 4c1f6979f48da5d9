#pragma once

#include "DialogLookAndFeel.h"
#include "FrameCentring.h"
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

        /** Takes whatever size the window manager gives and keeps the panel at its own size,
            centred, on the window's background.
        */
        void resized() override;

        /** Lets the frame be centred once it is known, under a manager that does not tell it
            before the window is shown.
        */
        void moved() override;

        /** Paints the window's background, and lets the server's picture of it go once the
            first paint is done.
        */
        void paint (juce::Graphics& g) override;

    protected:
        /** Tells the window manager that the window can be resized and maximised. */
        int getDesktopWindowStyleFlags() const override;

    private:
        void centreOnPrimaryDisplay();
        void drawFirstPictureAhead();

        FrameCentring frameCentring;
        bool backgroundToClear = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

private:
    DialogLookAndFeel lookAndFeel;
    std::unique_ptr<SystemSignals> systemSignals;
    std::unique_ptr<quillory::atspi::AccessibilityBridge> accessibilityBridge;
    std::unique_ptr<MainWindow> mainWindow;
};
