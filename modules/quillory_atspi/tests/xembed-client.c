/* An XEmbed client for the example's tests: a window, not mapped, whose _XEMBED_INFO says it
   is not to be shown. Prints the window's id; then each line "map" on standard input sets the
   mapped flag, as a client asks its embedder to show it. Ends when its input ends.
   Usage: xembed-client */

#include <X11/Xlib.h>

#include <stdio.h>
#include <string.h>

static void setEmbedInfo (Display* display, Window window, long flags)
{
    const Atom info = XInternAtom (display, "_XEMBED_INFO", False);
    long values[2] = { 0, flags }; /* the protocol's version, and its flags */

    XChangeProperty (display, window, info, info, 32, PropModeReplace, (const unsigned char*) values, 2);
    XFlush (display);
}

int main (void)
{
    Display* display = XOpenDisplay (NULL);
    Window window;
    char line[64];

    if (display == NULL)
    {
        fprintf (stderr, "xembed-client: cannot open the display\n");
        return 1;
    }

    window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 120, 40, 0, 0, 0xffffff);
    setEmbedInfo (display, window, 0);
    printf ("%lu\n", (unsigned long) window);
    fflush (stdout);

    while (fgets (line, sizeof (line), stdin) != NULL)
        if (strncmp (line, "map", 3) == 0)
            setEmbedInfo (display, window, 1);

    XCloseDisplay (display);
    return 0;
}
