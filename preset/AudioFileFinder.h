#pragma once

#include "FileNameCheck.h"

#include <juce_core/juce_core.h>

/** True for a whole file name that matches "*.wav", "*.aif" or "*.aiff", with letter case
    ignored on every platform.
*/
bool isAudioFileName (const char* nameUtf8, size_t numBytes) noexcept;
bool isAudioFileName (const char16_t* name, size_t numUnits) noexcept;
bool isAudioFileName (const juce::String& name) noexcept;

/** An audio file whose name a preset cannot hold, as a message shows it. */
struct LeftOutFile
{
    juce::String readableName;
    FileNameProblem problem = FileNameProblem::none;
};

/** What a folder holds for a preset. */
struct AudioFileSearch
{
    /** Full paths of the audio files that can be named in a preset, sorted by code point. */
    juce::StringArray audioFiles;

    /** The audio files that cannot, in the order of their names' bytes. */
    juce::Array<LeftOutFile> leftOut;
};

/** Lists the audio files lying directly in a folder.

    Directories are never taken and subfolders are not searched; hidden files are taken.
    A name is read exactly as the file system stores it, and only a name that decodes
    without doubt and holds only characters XML allows becomes a path; any other audio file
    is listed as left out. A folder that is missing or cannot be read gives empty lists.
*/
AudioFileSearch searchForAudioFiles (juce::File folder);

/** The audio files of searchForAudioFiles alone. */
juce::StringArray findAudioFiles (juce::File folder);
