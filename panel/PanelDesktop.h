// The panel's seam to the desktop: the chooser, message boxes, the browser and the generator.
#pragma once

#include "FolderChooser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the panel's actions reach outside itself. The panel's own constructor uses the real
    desktop; tests hand in their own.
*/
struct PanelDesktop
{
    /** Runs the folder chooser modally and says what it gave; it starts near the folder
        chosen last, when there is one (else a default File).
    */
    std::function<FolderChoice (const juce::File& lastFolder)> chooseFolder;

    /** Shows a modal message box and returns once it is closed. */
    std::function<void (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)> showMessage;

    /** Asks the desktop to open a web page. */
    std::function<void (const juce::URL&)> openInBrowser;

    /** Writes the preset for a folder and reports the outcome itself. */
    std::function<void (juce::File folder, int firstNote, juce::String templateText)> generatePreset;

    /** The desktop's folder chooser, alert windows, the default browser and the real generator. */
    static PanelDesktop real();
};

/** A link that opens its page through the panel's desktop rather than JUCE's own browser
    launch, and is then told to screen readers as visited.
*/
class DesktopLink : public juce::HyperlinkButton
{
public:
    DesktopLink (const juce::String& linkText, const juce::URL& address, std::function<void (const juce::URL&)> openPage);

protected:
    void clicked() override;

private:
    // Declared as well, so that the override above hides nothing of Button's.
    void clicked (const juce::ModifierKeys&) override;

    std::function<void (const juce::URL&)> open;
};
