#pragma once

#include <string>

namespace testsupport
{
    /** What Debian's kdialog with plasma-integration writes on its error output in a session
        without a D-Bus server, as it starts and whether the dialog is then cancelled or not:
        the same two lines, 16 times over.
    */
    inline std::string plasmaDialogStartChatter()
    {
        std::string chatter;

        for (int i = 0; i < 16; ++i)
            chatter += "kf.solid.backends.udisks2: Failed enumerating UDisks2 objects: \"org.freedesktop.DBus.Error.Disconnected\" \n"
                       " \"Not connected to D-Bus server\"\n";

        return chatter;
    }

    /** The line it adds after a folder was chosen, naming a file under that folder. */
    inline std::string plasmaDialogChoiceChatter (const std::string& folder)
    {
        return "kf.kio.widgets.kdirmodel: No node found for item that was just removed: QUrl(\"file://" + folder + "/...\")\n";
    }

    /** What Qt writes when it cannot reach the display, before it aborts. */
    inline std::string qtNoDisplayChatter()
    {
        return "qt.qpa.xcb: could not connect to display :99\n"
               "qt.qpa.plugin: Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.\n"
               "This application failed to start because no Qt platform plugin could be initialized. "
               "Reinstalling the application may fix this problem.\n"
               "\n"
               "Available platform plugins are: eglfs, linuxfb, minimal, minimalegl, offscreen, vnc, xcb.\n"
               "\n";
    }
} // namespace testsupport
