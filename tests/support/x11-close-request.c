/* Sends a window the WM_DELETE_WINDOW request that a window manager's close button sends.
   Usage: x11-close-request WINDOW-ID */

#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

/* Delivers one hand-built client message over a short-lived X connection; status 0 means it was
   sent, not that the window closed. */
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf (stderr, "usage: %s WINDOW-ID\n", argv[0]);
        return 2;
    }

    Display* display = XOpenDisplay (NULL);

    if (display == NULL)
    {
        fprintf (stderr, "cannot open the display\n");
        return 1;
    }

    XEvent event = { 0 };
    event.xclient.type = ClientMessage;
    /* Base 0 takes hex or decimal: 0x1f and 31 are the same window. */
    event.xclient.window = (Window) strtoul (argv[1], NULL, 0);
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;

    /* With an empty event mask, the server sends the event to the client that created the window. */
    XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
    XSync (display, False);
    XCloseDisplay (display);
    return 0;
}
