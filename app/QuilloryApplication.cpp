#include "QuilloryApplication.h"

#include "DesktopScale.h"
#include "DialogComponent.h"
#include "FrameCentring.h"
#include "NativeWindow.h"
#include "QuilloryBinaryData.h"
#include "WindowBackground.h"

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
                                                     {
                                                         systemRequestedQuit();
                                                     });
    accessibilityBridge = std::make_unique<quillory::atspi::AccessibilityBridge>();
    applyDesktopScale();
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}

void QuilloryApplication::shutdown()
{
    mainWindow = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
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
                      DocumentWindow::allButtons,
                      false)
{
    // Everything that would rebuild the native window is set before it is made, once, so
    // that no half-made window is ever mapped.
    setUsingNativeTitleBar (true);
    setContentOwned (new DialogComponent(), false);

    // The keyboard focus goes on to the panel when the window gets it, so that Tab moves it
    // through the panel's controls from the start.
    setWantsKeyboardFocus (false);
    setResizable (true, true);
    centreOnPrimaryDisplay();
    addToDesktop();

#if ! JUCE_WINDOWS
    // Windows takes the title bar and taskbar icon from the executable's resources; elsewhere
    // the native window is given it here.
    // Not through JUCE's image cache, which would check it every two seconds while the window
    // holds it.
    const auto icon = juce::ImageFileFormat::loadFrom (QuilloryBinaryData::icon_png, (size_t) QuilloryBinaryData::icon_pngSize);
    setIcon (icon);

    if (auto* peer = getPeer())
        peer->setIcon (icon);
#endif

    NativeWindow::setUtf8Title (*this);

    // The manager answers while the first picture is drawn.
    frameCentring.askForTheFrame (*this);
    drawFirstPictureAhead();
    frameCentring.placeBeforeShowing (*this);
    setVisible (true);

    // JUCE moves the window back to the component's bounds the first time it paints it, as
    // its own guard against the position its image's making reports; done here, before the
    // window manager has the window, rather than later, when the bounds may be the ones the
    // manager reported on the way to placing the window.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

void QuilloryApplication::MainWindow::drawFirstPictureAhead()
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return;

    // Drawn before the window is mapped, with the typeface, its glyphs and the logo loaded on
    // the way: the server shows it in the window's place until the window's own first paint,
    // so the window is never seen black.
    const auto scale = (float) (peer->getPlatformScaleFactor() * getDesktopScaleFactor());
    WindowBackground::showUntilPainted (*this, createComponentSnapshot (getLocalBounds(), true, scale));
    backgroundToClear = true;
}

void QuilloryApplication::MainWindow::paint (juce::Graphics& g)
{
    DocumentWindow::paint (g);

    if (! backgroundToClear)
        return;

    // After this paint has reached the screen.
    backgroundToClear = false;
    juce::MessageManager::callAsync ([window = juce::Component::SafePointer<MainWindow> (this)]
                                     {
                                         if (window != nullptr)
                                             WindowBackground::clear (*window);
                                     });
}

void QuilloryApplication::MainWindow::centreOnPrimaryDisplay()
{
    constexpr auto width = DialogComponent::panelWidth, height = DialogComponent::panelHeight;

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        setBounds (display->userArea.withSizeKeepingCentre (width, height));
    else
        centreWithSize (width, height);
}

void QuilloryApplication::MainWindow::moved()
{
    DocumentWindow::moved();
    frameCentring.windowMoved (*this);
}

void QuilloryApplication::MainWindow::resized()
{
    DocumentWindow::resized();

    // The panel has one size; whatever is left around it shows the window's background.
    if (auto* panel = getContentComponent())
        panel->setBounds (getLocalBounds().withSizeKeepingCentre (DialogComponent::panelWidth, DialogComponent::panelHeight));
}

int QuilloryApplication::MainWindow::getDesktopWindowStyleFlags() const
{
    auto styleFlags = DocumentWindow::getDesktopWindowStyleFlags();

    // The window manager resizes and maximises the window by its own title bar, as long as
    // it is told the window is resizable; JUCE 8 tells it only on systems where JUCE itself
    // resizes windows without a border (Windows and macOS), never on X11.
    if (isResizable() && (styleFlags & juce::ComponentPeer::windowHasTitleBar) != 0)
        styleFlags |= juce::ComponentPeer::windowIsResizable;

    return styleFlags;
}

void QuilloryApplication::MainWindow::closeButtonPressed()
{
    JUCEApplication::getInstance()->systemRequestedQuit();
}
