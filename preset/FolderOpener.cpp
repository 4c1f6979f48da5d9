#include "FolderOpener.h"

#include <thread>

namespace
{
#if JUCE_LINUX || JUCE_BSD
    bool startDetached (const juce::StringArray& command)
    {
        auto process = std::make_unique<juce::ChildProcess>();

        if (! process->start (command, 0))
            return false;

        // ChildProcess never reaps its child by itself, so something has to wait for it
        // without holding up the caller.
        std::thread ([process = std::move (process)]
                     {
                         while (process->isRunning())
                             juce::Thread::sleep (20); })
            .detach();

        return true;
    }
#endif
} // namespace

bool openFolderInShell (juce::File folder)
{
    if (! folder.isDirectory())
        return false;

#if JUCE_LINUX || JUCE_BSD
    return startDetached ({ "xdg-open", folder.getFullPathName() });
#else
    return folder.startAsProcess ({});
#endif
}
