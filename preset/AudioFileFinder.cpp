/*
 * Lists the files of one folder whose names end in an audio extension and parts them into usable
 * paths and left-out entries with a reason. A platform listing, one for Windows and one for POSIX,
 * filters the raw names and hands the matches to RawListing::add, which judges the name first and
 * the kind of file second. searchForAudioFiles then turns the good names into paths, moves
 * AppleDouble files to the left-out list, and only after that sorts and describes the list. Names
 * stay in the file system's own units until then, so one that does not decode can still be
 * reported.
 */
#include "AudioFileFinder.h"

#include <algorithm>
#include <string>
#include <vector>

#if JUCE_WINDOWS
    #include <windows.h>
#else
    #include <dirent.h>
    #include <sys/stat.h>
#endif

namespace
{
    // The suffix must be lower-case ASCII, since only the text is folded. For "KICK.WAV" and
    // ".wav" the lengths are 8 and 4, so the comparison starts at index 4.
    template <typename CharType>
    bool endsWithIgnoringAsciiCase (const CharType* text, size_t length, const char* suffix) noexcept
    {
        const auto suffixLength = std::strlen (suffix);

        // Without this test the unsigned subtraction below would wrap round and point outside the
        // name.
        if (length < suffixLength)
            return false;

        const auto* tail = text + (length - suffixLength);

        for (size_t i = 0; i < suffixLength; ++i)
        {
            auto c = tail[i];

            // Folds A to Z by hand, so the result does not hang on the locale, and the same code
            // serves bytes and UTF-16 units.
            if (c >= 'A' && c <= 'Z')
                c = (CharType) (c - 'A' + 'a');

            if (c != (CharType) suffix[i])
                return false;
        }

        return true;
    }

    template <typename CharType>
    bool hasAudioFileExtension (const CharType* name, size_t length) noexcept
    {
        // Every pattern ends in v or f: most other names are turned away by their last unit.
        const auto last = length > 0 ? name[length - 1] : 0;

        // An empty name has 0 as its last unit and is turned away here. A name such as "cliff"
        // passes this test but fails the three full comparisons.
        if (last != 'v' && last != 'V' && last != 'f' && last != 'F')
            return false;

        return endsWithIgnoringAsciiCase (name, length, ".wav")
               || endsWithIgnoringAsciiCase (name, length, ".aif")
               || endsWithIgnoringAsciiCase (name, length, ".aiff");
    }

    // Meant for a real problem only: FileNameProblem::none would come out as the XML reason, so
    // add tests for none first.
    LeftOutReason leftOutReasonFor (FileNameProblem problem) noexcept
    {
        return problem == FileNameProblem::invalidEncoding ? LeftOutReason::nameNotValidEncoding
                                                           : LeftOutReason::nameHoldsCharacterNotAllowedInXml;
    }

    /** Names as the file system stores them, before anything else is made of them. */
    template <typename NameType>
    struct RawListing
    {
        std::vector<NameType> nameable;
        std::vector<std::pair<NameType, LeftOutReason>> leftOut;

        // The order of the tests decides the reason: a name problem outweighs the kind of file, so
        // a badly encoded name of a device is reported for its encoding. What reaches `nameable`
        // can therefore be decoded without loss.
        void add (NameType name, bool isRegularFile)
        {
            const auto problem = checkFileName (name.data(), name.size());

            if (problem != FileNameProblem::none)
                leftOut.push_back ({ std::move (name), leftOutReasonFor (problem) });
            else if (! isRegularFile)
                leftOut.push_back ({ std::move (name), LeftOutReason::notARegularFile });
            else
                nameable.push_back (std::move (name));
        }
    };

    /** The name as it is stored, defined below with the platform's listing. */
#if JUCE_WINDOWS
    juce::MemoryBlock exactNameBytes (const std::u16string& name);
#else
    juce::MemoryBlock exactNameBytes (const std::string& name);
#endif

    template <typename NameType>
    juce::Array<LeftOutFile> describeLeftOut (RawListing<NameType>& listing)
    {
        // The order in which a folder is listed is not fixed, so sorting makes the result
        // repeatable. Pairs compare by name first and by reason only for equal names.
        std::sort (listing.leftOut.begin(), listing.leftOut.end());
        juce::Array<LeftOutFile> described;

        for (const auto& [name, reason] : listing.leftOut)
            described.add (LeftOutFile { readableFileName (name.data(), name.size()), reason, exactNameBytes (name) });

        return described;
    }

    // A cheap test on the name alone, made first so that isAppleDoubleFile opens only the few
    // files that could qualify.
    template <typename NameType>
    bool hasAppleDoublePrefix (const NameType& name) noexcept
    {
        return name.size() >= 2 && name[0] == '.' && name[1] == '_';
    }

    /** macOS keeps a file's metadata in "._<name>" on file systems that have no place for it;
        such a file starts with the AppleDouble magic number.
    */
    bool isAppleDoubleFile (const juce::File& file)
    {
        juce::FileInputStream in (file);
        unsigned char magic[4] = {};

        // A file that cannot be opened or holds fewer than four bytes does not count as
        // AppleDouble, so it stays among the audio files.
        return in.openedOk() && in.read (magic, 4) == 4
               && magic[0] == 0x00 && magic[1] == 0x05 && magic[2] == 0x16 && magic[3] == 0x07;
    }

#if JUCE_WINDOWS
    using RawName = std::u16string;

    RawListing<RawName> listAudioFileNames (const juce::File& folder)
    {
        RawListing<RawName> listing;
        const auto pattern = folder.getFullPathName() + "\\*";

        WIN32_FIND_DATAW entry;
        const auto handle = FindFirstFileExW (pattern.toWideCharPointer(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);

        // There is no search to close in this case, so the function leaves before FindClose.
        if (handle == INVALID_HANDLE_VALUE)
            return listing;

        // FindFirstFileExW has already filled in the first entry, so the body must run once before
        // FindNextFileW overwrites it.
        do
        {
            const auto* name = reinterpret_cast<const char16_t*> (entry.cFileName);
            const auto length = std::char_traits<char16_t>::length (name);

            // A directory is dropped without a trace, even one named "loops.wav", while a device
            // with a matching name goes to add and is listed as not a regular file.
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && hasAudioFileExtension (name, length))
                listing.add (RawName (name, length), (entry.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0);
        } while (FindNextFileW (handle, &entry));

        FindClose (handle);
        return listing;
    }

    juce::MemoryBlock exactNameBytes (const RawName& name)
    {
        // Unpaired surrogates have no UTF-8 form, so such a name is given in its escaped, readable
        // form instead.
        const auto text = checkFileName (name.data(), name.size()) == FileNameProblem::invalidEncoding
                              ? readableFileName (name.data(), name.size())
                              : juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name.c_str())));
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // Only for names that passed checkFileName. The UTF-16 pointer carries no length, so the
    // conversion relies on the terminator that c_str supplies.
    juce::String pathFromValidName (const juce::String& prefix, const RawName& name)
    {
        return prefix + juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name.c_str())));
    }
#else
    using RawName = std::string;

    enum class EntryKind
    {
        regularFile,
        directory,
        other
    };

    EntryKind kindOf (const std::string& fullPath, const dirent& entry)
    {
        // The type from the listing settles most entries without a stat call for each file.
        if (entry.d_type == DT_REG)
            return EntryKind::regularFile;

        if (entry.d_type == DT_DIR)
            return EntryKind::directory;

        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
            return EntryKind::other;

        // Links and file systems that do not report the type: ask, following links. A link
        // that leads nowhere is no file at all.
        struct stat info;

        if (stat (fullPath.c_str(), &info) != 0)
            return EntryKind::other;

        // stat has followed the link, so a link to a regular file counts as one and a link to a
        // directory is dropped like a directory.
        return S_ISREG (info.st_mode)   ? EntryKind::regularFile
               : S_ISDIR (info.st_mode) ? EntryKind::directory
                                        : EntryKind::other;
    }

    RawListing<RawName> listAudioFileNames (const juce::File& folder)
    {
        // Names are matched before anything else is looked at, so a folder full of other
        // files costs little more than reading its listing.
        RawListing<RawName> listing;
        // The separator at the end lets an entry's name be appended directly to form its full
        // path.
        const std::string prefix (juce::File::addTrailingSeparator (folder.getFullPathName()).toRawUTF8());
        auto* dir = opendir (prefix.c_str());

        if (dir == nullptr)
            return listing;

        while (auto* entry = readdir (dir))
        {
            const auto length = std::strlen (entry->d_name);

            if (! hasAudioFileExtension (entry->d_name, length))
                continue;

            const auto kind = kindOf (prefix + entry->d_name, *entry);

            // The name is copied here because d_name belongs to the entry, which the next readdir
            // may overwrite. Sockets, pipes and broken links are passed on as not regular, so they
            // are reported rather than dropped.
            if (kind != EntryKind::directory)
                listing.add (RawName (entry->d_name, length), kind == EntryKind::regularFile);
        }

        closedir (dir);
        return listing;
    }

    juce::MemoryBlock exactNameBytes (const RawName& name)
    {
        return juce::MemoryBlock (name.data(), name.size());
    }

    // The name must be valid UTF-8, which holds for everything in `nameable`; the size is passed
    // along, so no terminator is needed.
    juce::String pathFromValidName (const juce::String& prefix, const RawName& name)
    {
        return prefix + juce::String::fromUTF8 (name.data(), (int) name.size());
    }
#endif
} // namespace

bool isAudioFileName (const char* nameUtf8, size_t numBytes) noexcept
{
    return hasAudioFileExtension (nameUtf8, numBytes);
}

bool isAudioFileName (const char16_t* name, size_t numUnits) noexcept
{
    return hasAudioFileExtension (name, numUnits);
}

bool isAudioFileName (const juce::String& name) noexcept
{
    return isAudioFileName (name.toRawUTF8(), name.getNumBytesAsUTF8());
}

bool isNameProblem (LeftOutReason reason) noexcept
{
    return reason == LeftOutReason::nameNotValidEncoding || reason == LeftOutReason::nameHoldsCharacterNotAllowedInXml;
}

juce::String describeLeftOutReason (LeftOutReason reason)
{
    switch (reason)
    {
        case LeftOutReason::nameNotValidEncoding:
            return describeFileNameProblem (FileNameProblem::invalidEncoding);
        case LeftOutReason::nameHoldsCharacterNotAllowedInXml:
            return describeFileNameProblem (FileNameProblem::characterNotAllowedInXml);
        case LeftOutReason::notARegularFile:
            return "not a regular file";
        case LeftOutReason::appleDoubleMetadata:
            return "macOS metadata, not audio";
    }

    // Reached only by a value outside the enumeration, since each named reason returns above.
    return {};
}

AudioFileSearch searchForAudioFiles (juce::File folder)
{
    AudioFileSearch search;

    // Also covers a path that leads to a file: the result is then two empty lists, not an error.
    if (! folder.isDirectory())
        return search;

    auto listing = listAudioFileNames (folder);
    const auto prefix = juce::File::addTrailingSeparator (folder.getFullPathName());

    for (auto& name : listing.nameable)
    {
        // The path is built before the name may be moved into the left-out list, because a
        // moved-from string can no longer be relied on.
        const auto path = pathFromValidName (prefix, name);

        if (hasAppleDoublePrefix (name) && isAppleDoubleFile (juce::File (path)))
            listing.leftOut.push_back ({ std::move (name), LeftOutReason::appleDoubleMetadata });
        else
            search.audioFiles.add (path);
    }

    // False means that case is not ignored, so "B.wav" comes before "a.wav".
    search.audioFiles.sort (false);
    // Has to follow the loop, which may still add AppleDouble entries to the list.
    search.leftOut = describeLeftOut (listing);
    return search;
}

juce::StringArray findAudioFiles (juce::File folder)
{
    return searchForAudioFiles (folder).audioFiles;
}
