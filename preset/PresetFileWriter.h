#pragma once

#include <juce_core/juce_core.h>

/** Replaces the target file with the given bytes, or leaves it exactly as it was.

    The bytes go to a hidden temporary file of a short name of its own beside the target; only once every byte is known
    to be on disk does a single rename put it in the target's place. An existing target keeps
    its read, write and execute permission bits. A target that is a directory is refused.
    On failure the temporary file is removed and the result says why.
*/
juce::Result replaceFileContents (const juce::File& target, const juce::MemoryBlock& bytes);
