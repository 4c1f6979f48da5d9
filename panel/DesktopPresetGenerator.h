// The generator run on the real desktop: alert windows and the file manager.
#pragma once

#include "PresetGenerator.h"

/** The generator's effects on the real desktop: modal alert windows and the file manager. */
PresetGeneratorEffects makeDesktopEffects();

/** Writes the preset for a folder, showing its messages in alert windows. */
void generatePreset (juce::File folder, int firstNote, juce::String templateText);
