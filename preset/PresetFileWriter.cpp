#include "PresetFileWriter.h"

#if JUCE_WINDOWS
    #include <windows.h>
#else
    #include <cerrno>
    #include <cstdio>
    #include <fcntl.h>
    #include <sys/stat.h>
    #include <unistd.h>
#endif

namespace
{
    juce::Result writeAndVerify (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        juce::FileOutputStream out (file, 16384);

        if (! out.openedOk())
            return out.getStatus();

        // A full disk does not always show in the stream's status, so the size on disk is
        // checked as well. flush() also syncs the file to disk.
        out.write (bytes.getData(), bytes.getSize());
        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();

        if (file.getSize() != (juce::int64) bytes.getSize())
            return juce::Result::fail ("Not all of the file could be written (is the disk full?)");

        return juce::Result::ok();
    }

#if JUCE_WINDOWS
    juce::Result lastErrorResult()
    {
        wchar_t message[512] = {};
        FormatMessageW (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        nullptr,
                        GetLastError(),
                        MAKELANGID (LANG_NEUTRAL, SUBLANG_DEFAULT),
                        message,
                        512,
                        nullptr);
        return juce::Result::fail (juce::String (message).trim());
    }

    void copyPermissions (const juce::File&, const juce::File&)
    {
    }

    juce::Result renameOver (const juce::File& source, const juce::File& target)
    {
        if (MoveFileExW (source.getFullPathName().toWideCharPointer(),
                         target.getFullPathName().toWideCharPointer(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return juce::Result::ok();

        return lastErrorResult();
    }

    void syncFolder (const juce::File&)
    {
    }
#else
    juce::Result errnoResult()
    {
        return juce::Result::fail (juce::String (std::strerror (errno)));
    }

    // Only the read, write and execute bits: a set-user-ID, set-group-ID or sticky bit on
    // an earlier preset is not something a newly written document should inherit.
    void copyPermissions (const juce::File& from, const juce::File& to)
    {
        struct stat info;

        if (stat (from.getFullPathName().toRawUTF8(), &info) == 0)
            chmod (to.getFullPathName().toRawUTF8(), info.st_mode & 0777);
    }

    juce::Result renameOver (const juce::File& source, const juce::File& target)
    {
        if (std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
            return juce::Result::ok();

        return errnoResult();
    }

    // Makes the rename itself durable. The new file is already in place, so a failure here
    // changes nothing the user could act on.
    void syncFolder (const juce::File& folder)
    {
        const auto fd = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);

        if (fd >= 0)
        {
            fsync (fd);
            close (fd);
        }
    }
#endif
} // namespace

juce::Result replaceFileContents (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target.isDirectory())
        return juce::Result::fail ("A folder of that name is in the way");

    // A temporary file left over after a failure is deleted along with `temporary`.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    const auto& temporaryFile = temporary.getFile();

    auto result = writeAndVerify (temporaryFile, bytes);

    if (result.wasOk())
    {
        if (target.existsAsFile())
            copyPermissions (target, temporaryFile);

        result = renameOver (temporaryFile, target);
    }

    if (result.wasOk())
        syncFolder (target.getParentDirectory());

    return result;
}
