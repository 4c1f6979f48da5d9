#pragma once

#include <juce_core/juce_core.h>

/** Why a file name cannot be written into a preset's path attribute.

    A preset is XML 1.0 in UTF-8: the name must decode without doubt, and every character of
    it must be one that XML 1.0 allows (even as a character reference, it allows no other
    control character than tab, line feed and carriage return, and neither U+FFFE nor U+FFFF).
*/
enum class FileNameProblem
{
    none,
    invalidEncoding,
    characterNotAllowedInXml
};

/** Checks a name as POSIX systems give it: bytes, taken as strict UTF-8 (shortest forms
    only, no encoded surrogates, nothing above U+10FFFF).
*/
FileNameProblem checkFileName (const char* bytes, size_t numBytes) noexcept;

/** Checks a name as Windows gives it: UTF-16 code units, with every surrogate paired. */
FileNameProblem checkFileName (const char16_t* units, size_t numUnits) noexcept;

/** The name as a message can show it: every byte that is not part of valid UTF-8, every
    control character and every character XML does not allow is written as \xNN.
*/
juce::String readableFileName (const char* bytes, size_t numBytes);

/** As above for UTF-16: control characters as \xNN, unpaired surrogates and other
    characters XML does not allow as \uNNNN.
*/
juce::String readableFileName (const char16_t* units, size_t numUnits);

/** What a message says of the problem, for example "the name is not valid UTF-8". */
juce::String describeFileNameProblem (FileNameProblem problem);
