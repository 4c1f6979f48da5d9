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
    /** Makes a new, empty file, never opening one that is there already; `taken` tells when
        the name was in use.
    */
    juce::Result createExclusively (const juce::File& file, bool& taken);

    /** A hidden file of a short, fixed-length name beside the target, so that any target
        whose own name fits the file system leaves room for it. It is made new here, so that
        nothing of anyone else's is ever written to or deleted, and it is removed when this
        goes, unless it has been renamed into the target's place by then.
    */
    class TemporarySibling
    {
    public:
        explicit TemporarySibling (const juce::File& target)
        {
            const auto folder = target.getParentDirectory();
            juce::Random random;

            for (int attempt = 0; attempt < 100; ++attempt)
            {
                const auto name = ".quillory-" + juce::String::toHexString ((juce::uint32) random.nextInt()).paddedLeft ('0', 8) + ".tmp";
                bool taken = false;
                status = createExclusively (folder.getChildFile (name), taken);

                if (status.wasOk())
                {
                    file = folder.getChildFile (name);
                    return;
                }

                if (! taken)
                    return;
            }
        }

        ~TemporarySibling()
        {
            if (status.wasOk())
                file.deleteFile();
        }

        TemporarySibling (const TemporarySibling&) = delete;
        TemporarySibling& operator= (const TemporarySibling&) = delete;

        juce::Result status = juce::Result::fail ("No free name for a temporary file");
        juce::File file;
    };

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

    juce::Result createExclusively (const juce::File& file, bool& taken)
    {
        const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
        {
            taken = GetLastError() == ERROR_FILE_EXISTS;
            return lastErrorResult();
        }

        CloseHandle (handle);
        return juce::Result::ok();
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

    juce::Result createExclusively (const juce::File& file, bool& taken)
    {
        const auto fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (fd < 0)
        {
            taken = errno == EEXIST;
            return errnoResult();
        }

        close (fd);
        return juce::Result::ok();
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

    const TemporarySibling temporary (target);

    if (temporary.status.failed())
        return temporary.status;

    const auto& temporaryFile = temporary.file;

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
