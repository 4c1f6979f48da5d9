/*
 * Checks, lists and joins folder paths behind one set of functions for Windows and for POSIX
 * systems. The unnamed namespace holds the platform helpers twice, one set per system, and the
 * public functions at the end add what both share, such as the order of checks, the sorting and
 * the wording. Library paths and names travel as byte strings, because on POSIX a name need not be
 * valid UTF-8; the Windows side converts to and from juce::String.
 */
#include "FolderAccess.h"

#include <algorithm>
#include <filesystem>

#if JUCE_WINDOWS
    #include <windows.h>
#else
    #include <cerrno>
    #include <cstdlib>
    #include <cstring>
    #include <dirent.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace
{
#if JUCE_WINDOWS
    constexpr char separator = '\\';

    bool isSeparator (char c) noexcept { return c == '\\' || c == '/'; }

    juce::String systemErrorText (DWORD error)
    {
        wchar_t message[512] = {};
        // Placeholders such as %1 are left as they are, since no arguments are passed for them.
        // The trim below drops the line break that system messages end with, and a failed call
        // leaves the zeroed buffer as an empty text.
        FormatMessageW (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, MAKELANGID (LANG_NEUTRAL, SUBLANG_DEFAULT), message, 512, nullptr);
        return juce::String (message).trim();
    }

    /** Opens the folder's listing; the handle is closed again. */
    juce::Result tryListing (const juce::File& folder)
    {
        WIN32_FIND_DATAW entry;
        const auto pattern = folder.getFullPathName() + "\\*";
        const auto handle = FindFirstFileExW (pattern.toWideCharPointer(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);

        if (handle == INVALID_HANDLE_VALUE)
            return juce::Result::fail (systemErrorText (GetLastError()));

        FindClose (handle);
        return juce::Result::ok();
    }

    bool isRelative (const std::string&)
    {
        return false; // JUCE reads a Windows path against the working folder, whose name is valid
    }

    std::string currentFolder()
    {
        const auto path = juce::File::getCurrentWorkingDirectory().getFullPathName();
        return { path.toRawUTF8(), path.getNumBytesAsUTF8() };
    }

    SubfolderListing listFolders (const std::string& libraryPath)
    {
        SubfolderListing listing;
        const auto library = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (libraryPath.data(), (int) libraryPath.size()));
        const auto pattern = library.getFullPathName() + "\\*";

        WIN32_FIND_DATAW entry;
        const auto handle = FindFirstFileExW (pattern.toWideCharPointer(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);

        if (handle == INVALID_HANDLE_VALUE)
        {
            listing.result = juce::Result::fail (systemErrorText (GetLastError()));
            return listing;
        }

        // FindFirstFileExW has already filled the entry, so it is looked at before the next one is
        // asked for.
        do
        {
            const juce::String name (entry.cFileName);

            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != "." && name != "..")
                listing.names.emplace_back (name.toRawUTF8(), name.getNumBytesAsUTF8());
        } while (FindNextFileW (handle, &entry));

        FindClose (handle);
        return listing;
    }
#else
    constexpr char separator = '/';

    bool isSeparator (char c) noexcept { return c == '/'; }

    juce::Result errnoResult (int error)
    {
        return juce::Result::fail (juce::String (std::strerror (error)));
    }

    juce::Result tryListing (const juce::File& folder)
    {
        // Opening is enough to learn whether the folder can be read; no entry is fetched.
        auto* dir = opendir (folder.getFullPathName().toRawUTF8());

        if (dir == nullptr)
            return errnoResult (errno);

        closedir (dir);
        return juce::Result::ok();
    }

    bool isRelative (const std::string& path)
    {
        return path.empty() || path.front() != '/';
    }

    std::string currentFolder()
    {
        std::string path;

        // With a null buffer getcwd allocates the result, which must be freed here. On failure the
        // path stays empty, and childPath then gives the name alone.
        if (auto* cwd = getcwd (nullptr, 0))
        {
            path = cwd;
            std::free (cwd);
        }

        return path;
    }

    bool isFolder (const std::string& path, const dirent& entry)
    {
        if (entry.d_type == DT_DIR)
            return true;

        // Links must be followed, and some file systems report no type, so these two kinds go on
        // to stat; the others are settled without it.
        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
            return false;

        struct stat info;
        // stat follows links, so a link to a folder counts, while a broken link fails and is left
        // out.
        return stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
    }

    SubfolderListing listFolders (const std::string& libraryPath)
    {
        SubfolderListing listing;
        auto* dir = opendir (libraryPath.c_str());

        if (dir == nullptr)
        {
            listing.result = errnoResult (errno);
            return listing;
        }

        while (auto* entry = readdir (dir))
        {
            const std::string name (entry->d_name);

            if (name != "." && name != ".." && isFolder (childPath (libraryPath, name), *entry))
                listing.names.push_back (name);
        }

        closedir (dir);
        return listing;
    }
#endif
} // namespace

juce::Result checkFolder (const juce::File& folder)
{
    if (! folder.exists())
        return juce::Result::fail (folderMissingMessage);

    if (! folder.isDirectory())
        return juce::Result::fail (notAFolderMessage);

    // Existing is not enough: a folder without read permission can pass both tests above and fail
    // only here.
    const auto listed = tryListing (folder);
    return listed.wasOk() ? listed : juce::Result::fail (folderUnreadablePrefix + listed.getErrorMessage());
}

SubfolderListing listSubfolders (const std::string& libraryPath)
{
    auto listing = listFolders (libraryPath);
    // The system promises no order for the names. Bytes are compared, so "Kit10" comes before
    // "Kit2".
    std::sort (listing.names.begin(), listing.names.end());
    return listing;
}

std::string lexicallyNormalPath (const std::string& path)
{
    // Works on the text alone without looking at the disk, so links are not followed. "Kit/.."
    // becomes ".", and an empty path stays empty.
    return std::filesystem::u8path (path).lexically_normal().u8string();
}

bool isRelativePath (const std::string& path)
{
    return isRelative (path);
}

std::string workingFolderPath()
{
    return currentFolder();
}

std::string childPath (const std::string& parent, const std::string& name)
{
    // An empty parent gets no separator, which would turn "Piano" into "/Piano" at the root. With
    // '/' as separator, "Lib" and "Lib/" both give "Lib/Piano".
    if (parent.empty() || isSeparator (parent.back()))
        return parent + name;

    return parent + separator + name;
}
