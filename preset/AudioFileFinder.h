#pragma once

#include "FileNameCheck.h"

#include <juce_core/juce_core.h>

/** True for a whole file name that matches "*.wav", "*.aif" or "*.aiff", with letter case
    ignored on every platform.
*/
bool isAudioFileName (const char* nameUtf8, size_t numBytes) noexcept;
bool isAudioFileName (const char16_t* name, size_t numUnits) noexcept;
bool isAudioFileName (const juce::String& name) noexcept;

/** Why a file that matches the audio patterns takes no note. */
enum class LeftOutReason
{
    nameNotValidEncoding,
    nameHoldsCharacterNotAllowedInXml,
    notARegularFile,
    appleDoubleMetadata
};

/** True for the reasons that lie in the file's name rather than in the file. */
bool isNameProblem (LeftOutReason reason) noexcept;

/** What a message says of the reason, for example "not a regular file". */
juce::String describeLeftOutReason (LeftOutReason reason);

/** An audio file that takes no note, as a message shows it. */
struct LeftOutFile
{
    juce::String readableName;
    LeftOutReason reason = LeftOutReason::notARegularFile;

    /** The name exactly as the file system gave it: its bytes on POSIX systems, its UTF-8 on
        Windows (or the readable name, for a UTF-16 name that has no UTF-8 form).
    */
    juce::MemoryBlock nameBytes;
};

/** What a folder holds for a preset. */
struct AudioFileSearch
{
    /** Full paths of the audio files that can be named in a preset, sorted by code point. */
    juce::StringArray audioFiles;

    /** The files left out, in the order of their names' bytes. */
    juce::Array<LeftOutFile> leftOut;
};

/** Lists the audio files lying directly in a folder.

    Directories are never taken and subfolders are not searched; hidden files are taken.
    A name is read exactly as the file system stores it, and only a name that decodes
    without doubt and holds only characters XML allows becomes a path. Only a regular file,
    or a link to one, is taken, and a "._" file that macOS wrote as the AppleDouble metadata
    of another file is not. Every other match is listed as left out. A folder that is missing
    or cannot be read gives empty lists.

    Only the "._" candidates are opened, each for its first four bytes.
*/
AudioFileSearch searchForAudioFiles (juce::File folder);

/** The audio files of searchForAudioFiles alone. */
juce::StringArray findAudioFiles (juce::File folder);
