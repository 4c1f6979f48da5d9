#include "DesktopLauncher.h"

#include "ChildProcess.h"

namespace
{
#if JUCE_LINUX || JUCE_BSD
    /** Hands one argument to xdg-open, which runs in a session of its own and is reaped by
        init: xdg-open often runs the file manager or browser in the foreground.
    */
    bool startXdgOpen (const std::string& argument)
    {
        const auto xdgOpen = findProgramOnPath ("xdg-open");

        if (xdgOpen.empty())
            return false;

        const ChildCommand command { xdgOpen, { "xdg-open", argument }, environmentWith ({}), {} };
        return startChildProcess (command, {}, true) == 0;
    }
#endif
} // namespace

bool openFolderInShell (juce::File folder)
{
    if (! folder.isDirectory())
        return false;

#if JUCE_LINUX || JUCE_BSD
    return startXdgOpen (folder.getFullPathName().toStdString());
#else
    return folder.startAsProcess ({});
#endif
}

bool openWebPage (const juce::URL& address)
{
#if JUCE_LINUX || JUCE_BSD
    return startXdgOpen (address.toString (true).toStdString());
#else
    return address.launchInDefaultBrowser();
#endif
}
