/*
 * Has the X server fill a window with a picture by itself until the program paints. The picture is
 * copied into a server-side pixmap that becomes the window's background, and clear takes that
 * background away again. Windows whose pixel layout differs from the image's are left as they are.
 */
#include "WindowBackground.h"

#if JUCE_LINUX || JUCE_BSD
    #include "X11Connection.h"

    #include <X11/Xutil.h>

namespace
{
    /** Whether the window's pixels are 32-bit words of 8-bit red, green and blue, as JUCE's
        ARGB images hold them in memory.
    */
    bool takesArgbWords (Display* display, Window window)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.visual == nullptr)
            return false;

        const auto* visual = attributes.visual;
        // The image is sent without conversion, so the layouts must agree: orange, 0xffff8000,
        // lies in memory as 00 80 ff ff. The depth must be 24 because a background pixmap has to
        // have its window's depth.
        return attributes.depth == 24 && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00
               && visual->blue_mask == 0xff && ImageByteOrder (display) == LSBFirst;
    }

    // The caller owns the pixmap returned, or gets 0 if no XImage could be made. Alpha is ignored
    // at this depth, and JUCE's colours are premultiplied, so half-transparent white, 0x80808080,
    // shows as mid grey.
    Pixmap pixmapOf (Display* display, Window window, const juce::Image& picture)
    {
        const juce::Image argb = picture.convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData pixels (argb, juce::Image::BitmapData::readOnly);

        // Wraps the pixels in place, so argb and pixels must outlive XPutImage; 32 is the row
        // padding in bits, lineStride the bytes per row.
        auto* image = XCreateImage (display, DefaultVisual (display, DefaultScreen (display)), 24, ZPixmap, 0, reinterpret_cast<char*> (pixels.data), (unsigned int) argb.getWidth(), (unsigned int) argb.getHeight(), 32, pixels.lineStride);

        if (image == nullptr)
            return 0;

        const auto pixmap = XCreatePixmap (display, window, (unsigned int) argb.getWidth(), (unsigned int) argb.getHeight(), 24);
        auto* context = XCreateGC (display, pixmap, 0, nullptr);
        XPutImage (display, pixmap, context, image, 0, 0, 0, 0, (unsigned int) argb.getWidth(), (unsigned int) argb.getHeight());
        XFreeGC (display, context);

        // The pixels are the JUCE image's, not Xlib's to free.
        image->data = nullptr;
        XDestroyImage (image);
        return pixmap;
    }
} // namespace

// Setting a background does not repaint what is on screen; the server uses it when the window is
// next mapped or exposed, and tiles a picture smaller than the window.
void WindowBackground::showUntilPainted (juce::Component& window, const juce::Image& picture)
{
    auto* display = NativeWindow::PropertyConnection::get();
    const auto handle = NativeWindow::windowOf (window);

    if (display == nullptr || handle == 0 || ! picture.isValid() || ! takesArgbWords (display, handle))
        return;

    if (const auto pixmap = pixmapOf (display, handle, picture))
    {
        // The window keeps the pixmap as long as it needs it.
        XSetWindowBackgroundPixmap (display, handle, pixmap);
        XFreePixmap (display, pixmap);
    }

    XSync (display, False);
}

void WindowBackground::clear (juce::Component& window)
{
    auto* display = NativeWindow::PropertyConnection::get();
    const auto handle = NativeWindow::windowOf (window);

    if (display == nullptr || handle == 0)
        return;

    // With no background the server leaves exposed areas untouched, so the old picture cannot
    // flash up before a repaint. What is already shown stays.
    XSetWindowBackgroundPixmap (display, handle, None);
    XFlush (display);
}

#else
void WindowBackground::showUntilPainted (juce::Component&, const juce::Image&) {}
void WindowBackground::clear (juce::Component&) {}
#endif
