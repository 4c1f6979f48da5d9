#pragma once

#include "DialogComponent.h"
#include "MessageLoop.h"

namespace paneltest
{
    /** A desktop for a panel whose actions reach nothing: the chooser is cancelled, messages,
        web pages and the generator do nothing.
    */
    inline PanelDesktop quietDesktop()
    {
        PanelDesktop desktop;
        desktop.chooseFolder = [] (const juce::File&)
        {
            return FolderChoice::cancelled();
        };
        desktop.showMessage = [] (juce::MessageBoxIconType, const juce::String&, const juce::String&) {};
        desktop.openInBrowser = [] (const juce::URL&) {};
        desktop.generatePreset = [] (juce::File, int, juce::String) {};
        return desktop;
    }
} // namespace paneltest
