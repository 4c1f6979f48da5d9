#include "QuilloryApplication.h"

#include "DialogComponent.h"
#include "QuilloryBinaryData.h"

QuilloryApplication::~QuilloryApplication()
{
    mainWindow.reset();
}

const juce::String QuilloryApplication::getApplicationName()
{
    return JUCE_APPLICATION_NAME_STRING;
}

const juce::String QuilloryApplication::getApplicationVersion()
{
    return JUCE_APPLICATION_VERSION_STRING;
}

bool QuilloryApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void QuilloryApplication::initialise (const juce::String&)
{
    // A quit signal is a quit request from the system, like the window's close button.
    systemSignals = std::make_unique<SystemSignals> ([this]
                                                     { systemRequestedQuit(); });
    accessibilityBridge = std::make_unique<atspi::AccessibilityBridge>();
    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}

void QuilloryApplication::shutdown()
{
    mainWindow = nullptr;
    accessibilityBridge = nullptr;
    systemSignals = nullptr;
}

void QuilloryApplication::anotherInstanceStarted (const juce::String&)
{
}

void QuilloryApplication::systemRequestedQuit()
{
    quit();
}

//==============================================================================
QuilloryApplication::MainWindow::MainWindow (const juce::String& name)
    : DocumentWindow (name,
                      juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                      DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new DialogComponent(), true);

    // The keyboard focus goes on to the panel when the window gets it, so that Tab moves it
    // through the panel's controls from the start.
    setWantsKeyboardFocus (false);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());

#if ! JUCE_WINDOWS
    // Windows takes the title bar and taskbar icon from the executable's resources; elsewhere
    // the native window is given it here.
    const auto icon = juce::ImageCache::getFromMemory (QuilloryBinaryData::icon_png, QuilloryBinaryData::icon_pngSize);
    setIcon (icon);

    if (auto* peer = getPeer())
        peer->setIcon (icon);
#endif

    setVisible (true);
}

void QuilloryApplication::MainWindow::closeButtonPressed()
{
    JUCEApplication::getInstance()->systemRequestedQuit();
}

void QuilloryApplication::MainWindow::childBoundsChanged (juce::Component* child)
{
    if (! isVisible())
    {
        DocumentWindow::childBoundsChanged (child);
        return;
    }

    // The panel keeps its size when the frame is resized, and the window follows it only
    // once the window system's resize notice has been handled: JUCE 8 passes no size set
    // while it handles that notice on to X11.
    juce::MessageManager::callAsync ([window = juce::Component::SafePointer<MainWindow> (this)]
                                     {
                                         if (window != nullptr)
                                             window->DocumentWindow::childBoundsChanged (window->getContentComponent()); });
}
