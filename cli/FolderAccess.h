#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

inline constexpr const char* folderMissingMessage = "This folder does not exist.";
inline constexpr const char* notAFolderMessage = "This is a file, not a folder.";
inline constexpr const char* folderUnreadablePrefix = "This folder cannot be read: ";

/** Ok for a folder whose listing can be read; otherwise what the message says of it. */
juce::Result checkFolder (const juce::File& folder);

struct SubfolderListing
{
    juce::Result result = juce::Result::ok();

    /** The names of the folders lying directly in the library, exactly as the file system
        stores them, in the order of their bytes. Links to folders count as folders.
    */
    std::vector<std::string> names;
};

/** Lists a library given by its path's bytes (relative to the working folder or absolute). */
SubfolderListing listSubfolders (const std::string& libraryPath);

/** The path with "." and ".." and doubled separators taken out, as a shell reads it, so that
    "Piano/." and "Kit/../Piano" are the folder Piano, whose preset is Piano.dspreset.
*/
std::string lexicallyNormalPath (const std::string& path);

/** True for a path that is read against the working folder. */
bool isRelativePath (const std::string& path);

/** The working folder's path, its bytes as the system gives them. */
std::string workingFolderPath();

/** A child's path as the user would write it: the parent, one separator, the name. */
std::string childPath (const std::string& parent, const std::string& name);
