#include "AudioFileFinder.h"

#if ! JUCE_WINDOWS
    #include <dirent.h>
    #include <sys/stat.h>
#endif

namespace
{
    bool endsWithIgnoringAsciiCase (const char* text, size_t numBytes, const char* suffix) noexcept
    {
        const auto suffixLength = std::strlen (suffix);

        if (numBytes < suffixLength)
            return false;

        const auto* tail = text + (numBytes - suffixLength);

        for (size_t i = 0; i < suffixLength; ++i)
        {
            auto c = tail[i];

            if (c >= 'A' && c <= 'Z')
                c = (char) (c - 'A' + 'a');

            if (c != suffix[i])
                return false;
        }

        return true;
    }

#if JUCE_WINDOWS
    void addAudioFilesIn (const juce::File& folder, juce::StringArray& found)
    {
        // The Windows directory listing brings each entry's attributes along, so JUCE's
        // iterator costs nothing extra here.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            if (isAudioFileName (entry.getFile().getFileName()))
                found.add (entry.getFile().getFullPathName());
    }
#else
    bool isDirectoryEntry (const juce::String& fullPath, const dirent& entry)
    {
        if (entry.d_type == DT_DIR)
            return true;

        if (entry.d_type == DT_REG)
            return false;

        // Links and file systems that do not report the type: ask, following links as
        // File::isDirectory does.
        struct stat info;
        return stat (fullPath.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
    }

    void addAudioFilesIn (const juce::File& folder, juce::StringArray& found)
    {
        // Names are matched before anything else is looked at, so a folder full of other
        // files costs little more than reading its listing.
        auto* dir = opendir (folder.getFullPathName().toRawUTF8());

        if (dir == nullptr)
            return;

        const auto prefix = juce::File::addTrailingSeparator (folder.getFullPathName());

        while (auto* entry = readdir (dir))
        {
            if (! isAudioFileName (entry->d_name, std::strlen (entry->d_name)))
                continue;

            const auto fullPath = prefix + juce::String::fromUTF8 (entry->d_name);

            if (! isDirectoryEntry (fullPath, *entry))
                found.add (fullPath);
        }

        closedir (dir);
    }
#endif
} // namespace

bool isAudioFileName (const char* nameUtf8, size_t numBytes) noexcept
{
    // Every pattern ends in v or f: most other names are turned away by their last byte.
    const auto last = numBytes > 0 ? nameUtf8[numBytes - 1] : 0;

    if (last != 'v' && last != 'V' && last != 'f' && last != 'F')
        return false;

    return endsWithIgnoringAsciiCase (nameUtf8, numBytes, ".wav")
           || endsWithIgnoringAsciiCase (nameUtf8, numBytes, ".aif")
           || endsWithIgnoringAsciiCase (nameUtf8, numBytes, ".aiff");
}

bool isAudioFileName (const juce::String& name) noexcept
{
    return isAudioFileName (name.toRawUTF8(), name.getNumBytesAsUTF8());
}

juce::StringArray findAudioFiles (juce::File folder)
{
    juce::StringArray found;

    if (folder.isDirectory())
        addAudioFilesIn (folder, found);

    found.sort (false);
    return found;
}
