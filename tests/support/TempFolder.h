#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <filesystem>

namespace testfolders
{
    /** A folder of its own for one test, removed with everything in it afterwards. */
    class ScopedTempFolder
    {
    public:
        ScopedTempFolder()
            // A random name: test programs run side by side, and a name found free by one may be
            // taken by another before it is made.
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("quillory-test-" + juce::Uuid().toString()))
        {
            root.createDirectory();
        }

        // Removed by the standard library rather than by JUCE, which cannot list a folder
        // holding names that are not valid UTF-8.
        ~ScopedTempFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all (std::filesystem::u8path (root.getFullPathName().toStdString()), ignored);
        }

        ScopedTempFolder (const ScopedTempFolder&) = delete;
        ScopedTempFolder& operator= (const ScopedTempFolder&) = delete;

        const juce::File root;
    };

    /** Makes each entry in the folder: a name ending in "/" is a folder, anything else an
        empty file.
    */
    inline void createEntries (const juce::File& folder, const juce::StringArray& entries)
    {
        for (const auto& entry : entries)
        {
            const auto child = folder.getChildFile (entry.trimCharactersAtEnd ("/"));
            const auto made = entry.endsWithChar ('/') ? child.createDirectory() : child.create();
            ASSERT_TRUE (made.wasOk()) << "cannot make " << child.getFullPathName() << ": " << made.getErrorMessage();
        }
    }

    inline juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    /** How many entries a folder holds, counted by the standard library, which takes names
        of any bytes (JUCE's listing leaves out names that are not valid UTF-8).
    */
    inline int numberOfEntriesIn (const juce::File& folder)
    {
        const auto path = std::filesystem::u8path (folder.getFullPathName().toStdString());
        return (int) std::distance (std::filesystem::directory_iterator (path), std::filesystem::directory_iterator());
    }
} // namespace testfolders
