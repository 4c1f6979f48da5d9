#pragma once

#include <juce_core/juce_core.h>

/** True for a whole file name that matches "*.wav", "*.aif" or "*.aiff", with letter case
    ignored on every platform.
*/
bool isAudioFileName (const char* nameUtf8, size_t numBytes) noexcept;
bool isAudioFileName (const juce::String& name) noexcept;

/** The full paths of the audio files lying directly in a folder, sorted by code point.

    Directories are never taken and subfolders are not searched; hidden files are taken.
    A folder that is missing or cannot be read gives an empty list.
*/
juce::StringArray findAudioFiles (juce::File folder);
