#pragma once

#include <juce_core/juce_core.h>

/** Asks the desktop to show the folder in its file manager, without waiting for it.

    Returns false when the folder is not a directory or the request could not be made.
    On Linux xdg-open is started directly, with the path as its one argument, so no shell
    ever reads the folder's name; it runs on its own, and nothing of this process waits for
    it or is left behind by it.
*/
bool openFolderInShell (juce::File folder);

/** Asks the desktop to open a web page in the user's browser, in the same way. */
bool openWebPage (const juce::URL& address);
