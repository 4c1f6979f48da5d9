/*
 * Works out a fractional scale for the program's windows from what the X server holds and hands it
 * to JUCE. applyDesktopScale first checks that JUCE has found no scale itself, then a short-lived
 * display connection supplies two inputs: the bytes of the XSETTINGS property and the X resource
 * text. Each is parsed on its own into optional values, and fractionalDesktopScale weighs them and
 * rounds the result. The parsing and the arithmetic work on plain strings and numbers, so they
 * need no display. A missing or malformed input becomes an empty value, and with no usable value
 * JUCE's scale stays as it is.
 */
#include "DesktopScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#if JUCE_LINUX || JUCE_BSD
    #include <X11/Xatom.h>
    #include <X11/Xlib.h>
#endif

namespace
{
    /** Reads the numbers of an XSETTINGS property in the byte order it names. */
    class SettingsReader
    {
    public:
        // The string is held by reference and must outlive the reader. The test for empty comes
        // first because bytes[0] decides the byte order for every later number.
        explicit SettingsReader (const std::string& bytesToRead)
            : bytes (bytesToRead)
            , bigEndian (! bytes.empty() && bytes[0] == 1)
        {
        }

        bool skip (size_t count)
        {
            // position never passes bytes.size(), so this subtraction cannot wrap; adding count to
            // position instead could overflow on a huge length from the property. A failed read
            // leaves position where it was.
            if (bytes.size() - position < count)
                return false;

            position += count;
            return true;
        }

        std::optional<std::uint32_t> number (size_t size)
        {
            if (bytes.size() - position < size)
                return std::nullopt;

            std::uint32_t value = 0;

            for (size_t i = 0; i < size; ++i)
            {
                // The most significant byte is taken first: from the front in big-endian data,
                // from the back otherwise. The little-endian bytes 5, 0 are read as 0, then 5,
                // giving 5. The cast to unsigned char keeps bytes of 128 and more from being
                // sign-extended.
                const auto byte = (std::uint32_t) (unsigned char) bytes[position + (bigEndian ? i : size - 1 - i)];
                value = (value << 8) | byte;
            }

            position += size;
            return value;
        }

        std::optional<std::string> text (size_t length)
        {
            if (bytes.size() - position < length)
                return std::nullopt;

            auto result = bytes.substr (position, length);
            position += length;
            return result;
        }

    private:
        const std::string& bytes;
        const bool bigEndian;
        size_t position = 0;
    };

    // Names and string values are padded to a multiple of four bytes: length 5 gives 3, and the
    // outer remainder turns 4 into 0 for length 8.
    constexpr size_t paddingFor (size_t length) { return (4 - length % 4) % 4; }

    std::string trimmed (const std::string& text)
    {
        const auto first = text.find_first_not_of (" \t");

        if (first == std::string::npos)
            return {};

        // Some character other than a blank exists here, so the search from the end cannot fail.
        return text.substr (first, text.find_last_not_of (" \t") - first + 1);
    }

    enum SettingType
    {
        // These are the type codes as they stand in the property, so the numbers are fixed by the
        // format.
        integerSetting = 0,
        stringSetting = 1,
        colourSetting = 2
    };

    /** Reads one setting's value; false when the property ends or holds a type not known. */
    bool readValue (SettingsReader& reader, std::uint32_t type, const std::string& name, XSettingsScale& scale)
    {
        if (type == integerSetting)
        {
            const auto value = reader.number (4);

            if (! value)
                return false;

            // A negative setting stays negative here; fractionalDesktopScale treats anything not
            // above zero as not set.
            const auto asSigned = (std::int32_t) *value;

            if (name == "Gdk/WindowScalingFactor")
                scale.windowScalingFactor = asSigned;
            else if (name == "Xft/DPI")
                scale.xftDpi = asSigned;

            return true;
        }

        if (type == stringSetting)
        {
            const auto length = reader.number (4);
            // String values are passed over, but their full length must be consumed for the next
            // entry to line up: a 6-byte string takes 4 + 6 + 2 bytes.
            return length && reader.skip (*length) && reader.skip (paddingFor (*length));
        }

        // A colour is four 2-byte numbers. The length of an unknown type can't be told, so the
        // next entry can't be found and the reading has to end.
        return type == colourSetting && reader.skip (8);
    }
} // namespace

XSettingsScale readXSettingsScale (const std::string& property)
{
    XSettingsScale scale;
    SettingsReader reader (property);

    // The header is the byte order with its padding, then a serial number; neither is needed here.
    if (! reader.skip (4) || ! reader.skip (4))
        return scale;

    const auto count = reader.number (4);

    // The count is only an upper limit: each entry must consume bytes, so a count far too large
    // ends at the first read that fails.
    for (std::uint32_t i = 0; count && i < *count; ++i)
    {
        const auto type = reader.number (1);
        const auto nameLength = reader.skip (1) ? reader.number (2) : std::nullopt;

        if (! type || ! nameLength)
            break;

        const auto name = reader.text (*nameLength);

        // The order follows the layout: name, padding, the setting's serial number, value. A value
        // is stored only once it has been read in full.
        if (! name || ! reader.skip (paddingFor (*nameLength)) || ! reader.skip (4) || ! readValue (reader, *type, *name, scale))
            break;
    }

    return scale;
}

std::optional<double> readXftDpiResource (const std::string& resources)
{
    for (size_t start = 0; start < resources.size();)
    {
        // The last line may lack a newline; find then gives npos, and the minimum makes the line
        // end with the text.
        const auto end = std::min (resources.find ('\n', start), resources.size());
        const auto line = resources.substr (start, end - start);
        start = end + 1;

        const auto colon = line.find (':');

        if (colon == std::string::npos || trimmed (line.substr (0, colon)) != "Xft.dpi")
            continue;

        const auto value = trimmed (line.substr (colon + 1));

        // Signs, exponents and units are refused, so "96dpi" gives nothing rather than 96. The
        // first Xft.dpi line settles the result, even when its value is refused.
        if (value.empty() || value.find_first_not_of ("0123456789.") != std::string::npos)
            return std::nullopt;

        const auto dpi = juce::String (value).getDoubleValue(); // whatever the C locale
        return dpi > 0.0 ? std::optional<double> (dpi) : std::nullopt;
    }

    return std::nullopt;
}

std::optional<double> fractionalDesktopScale (const XSettingsScale& settings, std::optional<double> resourceDpi)
{
    // A factor of 1 counts as an integer scale too, and rules out a fractional one whatever the
    // dots per inch.
    if (settings.windowScalingFactor.value_or (0) > 0)
        return std::nullopt;

    const auto dpi = settings.xftDpi.value_or (0) > 0 ? std::optional<double> (*settings.xftDpi / 1024.0) : resourceDpi;

    if (! dpi)
        return std::nullopt;

    // 96 dots per inch is scale 1. An Xft/DPI of 147456 is 144 dots, giving 1.5; 110 dots give
    // 4.58 quarters, rounded to 5, so 1.25; 100 dots round to 1 and yield nothing.
    const auto scale = std::min (4.0, std::round (*dpi / 96.0 * 4.0) / 4.0);

    if (scale <= 1.0)
        return std::nullopt;

    return scale;
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
    std::string xsettingsProperty (Display* display)
    {
        const auto selection = "_XSETTINGS_S" + std::to_string (DefaultScreen (display));
        const auto owner = XGetSelectionOwner (display, XInternAtom (display, selection.c_str(), False));

        if (owner == None)
            return {};

        const auto settings = XInternAtom (display, "_XSETTINGS_SETTINGS", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;

        // The owner may go away meanwhile; an error then leaves the property unread.
        const auto oldHandler = XSetErrorHandler ([] (Display*, XErrorEvent*)
                                                  {
                                                      return 0;
                                                  });
        // The length limit counts 4-byte units, so up to 256 KiB are fetched; if more remains, the
        // reader stops at the entry that is cut off.
        const auto status = XGetWindowProperty (display, owner, settings, 0, 65536, False, settings, &type, &format, &count, &remaining, &data);
        // Brings in any outstanding error while the silent handler is still in place. The handler
        // is process-wide, and Xlib's default one ends the program.
        XSync (display, False);
        XSetErrorHandler (oldHandler);

        std::string property;

        // count is in items of the given format, which are bytes only when the format is 8.
        if (status == Success && data != nullptr && format == 8)
            property.assign (reinterpret_cast<const char*> (data), count);

        if (data != nullptr)
            XFree (data);

        return property;
    }

    std::optional<double> desktopFractionalScale()
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return std::nullopt;

        const auto* resources = XResourceManagerString (display);
        // The resource text belongs to the display connection, so it must be parsed before the
        // connection is closed.
        const auto scale = fractionalDesktopScale (readXSettingsScale (xsettingsProperty (display)),
                                                   readXftDpiResource (resources != nullptr ? resources : ""));
        XCloseDisplay (display);
        return scale;
    }
} // namespace

void applyDesktopScale()
{
    auto& desktop = juce::Desktop::getInstance();

    if (const auto* display = desktop.getDisplays().getPrimaryDisplay(); display == nullptr || ! juce::approximatelyEqual (display->scale, 1.0))
        return;

    if (const auto scale = desktopFractionalScale())
        desktop.setGlobalScaleFactor ((float) *scale);
}
#else
void applyDesktopScale()
{
}
#endif
