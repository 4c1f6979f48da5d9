// The real desktop behind the panel's actions, and links that open their pages through it.
#include "PanelDesktop.h"

#include "DesktopLauncher.h"
#include "DesktopPresetGenerator.h"

#include <quillory_atspi/quillory_atspi.h>

// Binds the panel's actions to the real desktop, and makes links open their pages through a
// function they are given. Both of a link's click overloads end in the one without arguments,
// which opens the page and then marks the link as visited.
PanelDesktop PanelDesktop::real()
{
    PanelDesktop real;

    real.chooseFolder = chooseFolderOnDesktop;

    real.showMessage = [] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    {
        // This call blocks until the box is closed, as showMessage promises its callers.
        juce::AlertWindow::showMessageBox (icon, title, message, {}, nullptr);
    };

    real.openInBrowser = [] (const juce::URL& url)
    {
        openWebPage (url);
    };

    // The leading :: below picks the free function; inside this member function the bare name
    // would find the struct's own generatePreset member.
    real.generatePreset = [] (juce::File folder, int firstNote, juce::String templateText)
    {
        ::generatePreset (folder, firstNote, templateText);
    };

    return real;
}

DesktopLink::DesktopLink (const juce::String& linkText, const juce::URL& address, std::function<void (const juce::URL&)> openPage)
    : juce::HyperlinkButton (linkText, address)
    , open (std::move (openPage))
{
}

void DesktopLink::clicked()
{
    // The function returns nothing, so the link is marked as visited whether or not a page
    // appeared.
    open (getURL());
    quillory::atspi::markLinkVisited (*this);
}

void DesktopLink::clicked (const juce::ModifierKeys&)
{
    clicked();
}
