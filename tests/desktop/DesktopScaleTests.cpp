/*
 * Checks how the desktop's scale is worked out from X11 settings. encode builds the binary
 * XSETTINGS property byte by byte, so readXSettingsScale can be tried on whole, cut and damaged
 * data in both byte orders. readXftDpiResource is given resource text, and fractionalDesktopScale
 * combines the two sources into one scale or none. Some tests patch bytes at fixed offsets, so a
 * change to the layout in encode or to the names used there moves those offsets.
 */
#include "DesktopScale.h"

#include <gtest/gtest.h>

namespace
{
    void appendCard (std::string& bytes, unsigned long value, int size, bool bigEndian)
    {
        // Takes the lowest size bytes of the value: 7 in four bytes is 07 00 00 00 in little
        // endian and 00 00 00 07 in big endian.
        for (int i = 0; i < size; ++i)
            bytes += (char) ((value >> (8 * (bigEndian ? size - 1 - i : i))) & 0xff);
    }

    struct Setting
    {
        int type; // 0 integer, 1 string, 2 colour
        std::string name;
        long value;
        std::string text = {};
    };

    /** An _XSETTINGS_SETTINGS property as a settings daemon writes it. */
    std::string encode (const std::vector<Setting>& settings, bool bigEndian = false)
    {
        std::string bytes;
        // The header takes 12 bytes: the byte order, three unused bytes, a serial and the number
        // of settings at offset 8. The first setting starts right after it.
        bytes += (char) (bigEndian ? 1 : 0);
        bytes.append (3, '\0');
        appendCard (bytes, 7, 4, bigEndian);
        appendCard (bytes, settings.size(), 4, bigEndian);

        for (const auto& s : settings)
        {
            bytes += (char) s.type;
            bytes += '\0';
            appendCard (bytes, s.name.size(), 2, bigEndian);
            bytes += s.name;
            // Pads to a multiple of four: 13 characters get 3 bytes and 7 get 1. The outer % 4
            // turns 4 into 0 for a length that already fits.
            bytes.append ((4 - s.name.size() % 4) % 4, '\0');
            appendCard (bytes, 3, 4, bigEndian);

            if (s.type == 0)
            {
                appendCard (bytes, (unsigned long) s.value, 4, bigEndian);
            }
            else if (s.type == 1)
            {
                appendCard (bytes, s.text.size(), 4, bigEndian);
                bytes += s.text;
                bytes.append ((4 - s.text.size() % 4) % 4, '\0');
            }
            else
            {
                // A colour's value is eight bytes long. The unknown type 9 used below ends up here
                // as well.
                bytes.append (8, '\x7f');
            }
        }

        return bytes;
    }

    // The two settings of interest come after a string and a colour, so a reader has to step over
    // both correctly to find them. Xft/DPI is in 1024ths: 196608 / 1024 = 192 dpi.
    const std::vector<Setting> gnomeAt2x { { 1, "Net/ThemeName", 0, "Adwaita" },
                                           { 2, "Gtk/Colour", 0 },
                                           { 0, "Gdk/WindowScalingFactor", 2 },
                                           { 0, "Xft/DPI", 196608 } };
} // namespace

TEST (XSettingsScale, IsReadAmongOtherSettingsInEitherByteOrder)
{
    for (bool bigEndian : { false, true })
    {
        const auto scale = readXSettingsScale (encode (gnomeAt2x, bigEndian));
        EXPECT_EQ (scale.windowScalingFactor, 2) << "big endian: " << bigEndian;
        EXPECT_EQ (scale.xftDpi, 196608) << "big endian: " << bigEndian;
    }
}

TEST (XSettingsScale, ACutOrMalformedPropertyKeepsOnlyWhatWasReadWhole)
{
    const auto whole = encode (gnomeAt2x);

    // Cut anywhere: nothing is read past the end, and the scaling factor is only there
    // once its value is whole.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        const auto scale = readXSettingsScale (whole.substr (0, length));
        EXPECT_FALSE (scale.xftDpi.has_value()) << "cut at " << length;
    }

    // A count far beyond what follows, a name length beyond the end, an unknown type.
    auto hugeCount = whole;
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = '\xff';
    // The count now claims over four thousand million settings, yet the four that are there are
    // still read before the data runs out.
    EXPECT_EQ (readXSettingsScale (hugeCount).xftDpi, 196608);

    auto unknownType = encode ({ { 9, "Gdk/WindowScalingFactor", 2 }, { 0, "Xft/DPI", 147456 } });
    // The length of an unknown type's value is not known either, so the start of the next setting
    // cannot be found and the valid Xft/DPI after it is given up.
    EXPECT_FALSE (readXSettingsScale (unknownType).xftDpi.has_value());

    auto longName = encode ({ { 0, "Xft/DPI", 147456 } });
    // The setting starts at 12 with its type and an unused byte, which puts the two length bytes
    // at 14 and 15; they now say 65535.
    longName[14] = longName[15] = '\xff'; // the name's length
    EXPECT_FALSE (readXSettingsScale (longName).xftDpi.has_value());

    auto longString = encode ({ { 1, "Net/ThemeName", 0, "Adwaita" }, { 0, "Xft/DPI", 147456 } });
    // The name starts at 16, its 13 characters and 3 bytes of padding end at 32, and the serial
    // takes four more, so the text's length is at 36 to 39. Byte 36 keeps its 7, which makes the
    // length 0x7f7f7f07 in little endian.
    longString[37] = longString[38] = longString[39] = '\x7f'; // the theme name's length
    EXPECT_FALSE (readXSettingsScale (longString).xftDpi.has_value());
}

TEST (XftDpiResource, IsReadFromTheResourcesAndOnlyAsAPositiveNumber)
{
    struct Case
    {
        std::string resources;
        std::optional<double> dpi;
    };

    // Only the exact name Xft.dpi counts, not a wildcard or a longer name. The value with a NUL
    // must be rejected rather than read as 14; its literal is split because \04 would be a single
    // octal escape, and its length of 13 ends just after the 4.
    for (const auto& c : { Case { "Xft.dpi:\t144\n", 144.0 },
                           Case { "Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:  120.5 \nXft.hinting:\t1\n", 120.5 },
                           Case { "Xft.dpi:\t144", 144.0 },
                           Case { "Xft.dpi:\t0\n", std::nullopt },
                           Case { "Xft.dpi:\t-144\n", std::nullopt },
                           Case { "Xft.dpi:\tlarge\n", std::nullopt },
                           Case { "Xft.dpi:\t\n", std::nullopt },
                           Case { "*dpi:\t144\nXft.dpinot:\t144\n", std::nullopt },
                           Case { std::string ("Xft.dpi:\t14\0"
                                               "4\n",
                                               13),
                                  std::nullopt },
                           Case { "", std::nullopt } })
        EXPECT_EQ (readXftDpiResource (c.resources), c.dpi) << testing::PrintToString (c.resources);
}

TEST (FractionalDesktopScale, ComesFromTheDpiInQuarterStepsWhereNoIntegerScaleIsSet)
{
    struct Case
    {
        XSettingsScale settings;
        std::optional<double> resourceDpi;
        std::optional<double> scale;
    };

    // The scale is dpi / 96 rounded to the nearest quarter: 130 / 96 = 1.35 gives 1.25 and 134 /
    // 96 = 1.40 gives 1.5. A result of 1 or less, as for 100 or 72 dpi, gives none, and 4 is the
    // upper limit. The XSETTINGS value 147456 / 1024 = 144 dpi goes before the resource's 96,
    // while a value of 0 falls back to the resource. A window scaling factor of 1 or 2 rules out a
    // fractional scale, but 0 counts as not set.
    for (const auto& c : { Case { {}, 144.0, 1.5 },
                           Case { {}, 120.0, 1.25 },
                           Case { {}, 130.0, 1.25 },
                           Case { {}, 134.0, 1.5 },
                           Case { {}, 192.0, 2.0 },
                           Case { {}, 96.0, std::nullopt },
                           Case { {}, 100.0, std::nullopt },
                           Case { {}, 72.0, std::nullopt },
                           Case { {}, 100000.0, 4.0 },
                           Case { {}, std::nullopt, std::nullopt },
                           Case { { std::nullopt, 147456 }, 96.0, 1.5 }, // XSETTINGS first
                           Case { { std::nullopt, 0 }, 144.0, 1.5 },
                           Case { { 2, 196608 }, 192.0, std::nullopt }, // an integer scale JUCE takes
                           Case { { 1, 147456 }, 144.0, std::nullopt },
                           Case { { 0, 147456 }, std::nullopt, 1.5 } })
        EXPECT_EQ (fractionalDesktopScale (c.settings, c.resourceDpi), c.scale)
            << testing::PrintToString (c.settings.windowScalingFactor) << " " << testing::PrintToString (c.settings.xftDpi) << " " << testing::PrintToString (c.resourceDpi);
}
