#pragma once

#include <optional>
#include <string>

/** What the desktop says about its scale through XSETTINGS. */
struct XSettingsScale
{
    std::optional<int> windowScalingFactor; // Gdk/WindowScalingFactor: the integer scale
    std::optional<int> xftDpi; // Xft/DPI, in 1024ths of a dot per inch
};

/** Reads the two settings from the bytes of an _XSETTINGS_SETTINGS property. Any other
    client may have written them, so anything malformed ends the reading: what was read
    whole before it is kept.
*/
XSettingsScale readXSettingsScale (const std::string& property);

/** The value of "Xft.dpi" in the X resources (the RESOURCE_MANAGER text), if it is a
    positive number.
*/
std::optional<double> readXftDpiResource (const std::string& resources);

/** The scale for the program's windows where the desktop sets no integer scale: from
    Xft/DPI, else the Xft.dpi resource, in steps of a quarter, from 1.25 up to 4. Nothing
    when an integer scale is set, or when no dots per inch are given or they give 1 or less.
*/
std::optional<double> fractionalDesktopScale (const XSettingsScale& settings, std::optional<double> resourceDpi);

/** Sets JUCE's scale for all windows to the desktop's fractional scale, when JUCE found no
    scale of its own (it takes integer scales only). To be called before the first window is
    made; on platforms other than Linux it does nothing.
*/
void applyDesktopScale();
