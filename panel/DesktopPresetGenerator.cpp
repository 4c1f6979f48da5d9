// The generator's effects on the real desktop: modal alert windows and the file manager.
#include "DesktopPresetGenerator.h"

#include "DesktopLauncher.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    juce::MessageBoxIconType alertIconFor (PresetGeneratorEffects::Icon icon)
    {
        return icon == PresetGeneratorEffects::Icon::warning ? juce::AlertWindow::WarningIcon
                                                             : juce::AlertWindow::InfoIcon;
    }
} // namespace

PresetGeneratorEffects makeDesktopEffects()
{
    PresetGeneratorEffects effects;

    effects.showMessage = [] (PresetGeneratorEffects::Icon icon, const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBox (alertIconFor (icon), title, message, {}, nullptr);
    };

    // A quit request that ended the message box ends the run: the preset is written, and
    // nothing new is started on the way out.
    effects.openFolder = [] (const juce::File& folder)
    {
        return ! juce::MessageManager::getInstance()->hasStopMessageBeenSent() && openFolderInShell (folder);
    };

    return effects;
}

void generatePreset (juce::File folder, int firstNote, juce::String templateText)
{
    generatePreset (folder, firstNote, templateText, makeDesktopEffects());
}
