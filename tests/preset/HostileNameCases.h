/*
 * Supplies file names as raw bytes, each paired with the outcome expected of it. A row with two
 * null pointers is a name that must be taken as it stands; the other rows give the escaped text a
 * message shows and one of two shared reasons. A failing test prints just the description, so raw
 * control bytes stay out of its output.
 */
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hostilenames
{
    struct HostileName
    {
        const char* description;
        std::string bytes;
        const char* leftOutAs; // how the message shows it, or nullptr when it is taken
        const char* reason;
    };

    inline std::ostream& operator<< (std::ostream& out, const HostileName& n) { return out << n.description; }

    // Names of 255 bytes, the longest most file systems allow.
    inline const std::string longestName = std::string (251, 'n') + ".wav";
    // One bad byte, 250 letters and four for the extension make 255.
    inline const std::string longestBadName = "\x80" + std::string (250, 'n') + ".wav";
    // The one bad byte becomes four visible characters, so this text is 258 long. It needs static
    // lifetime, because a row keeps a bare pointer to its characters.
    inline const std::string longestBadNameShown = "\\x80" + std::string (250, 'n') + ".wav";

    inline const char* const notUtf8 = "the name is not valid UTF-8";
    inline const char* const notInXml = "the name holds a character that XML does not allow";

    /** File names that are hard to take exactly, each with how a message shows it when it is left out. */
    inline std::vector<HostileName> hostileNameCases()
    {
        // The first literal is split after \x80 because a hex escape takes every hex digit that
        // follows, and the c and e of cello are hex digits.
        return {
            HostileName { "a lone 0x80 byte", "\x80"
                                              "cello sustain.wav",
                          "\\x80cello sustain.wav",
                          notUtf8 },
            HostileName { "an overlong 0xC0 0x80", "over\xc0\x80long.wav", "over\\xC0\\x80long.wav", notUtf8 },
            HostileName { "a truncated multi-byte sequence", "cut\xe6\x97.wav", "cut\\xE6\\x97.wav", notUtf8 },
            HostileName { "an encoded surrogate", "half\xed\xa0\x80.wav", "half\\xED\\xA0\\x80.wav", notUtf8 },
            HostileName { "U+0001", "start\x01.wav", "start\\x01.wav", notInXml },
            HostileName { "U+001F", "unit\x1f.wav", "unit\\x1F.wav", notInXml },
            HostileName { "U+FFFE", "non\xef\xbf\xbe.wav", "non\\xEF\\xBF\\xBE.wav", notInXml },
            HostileName { "DEL", "del\x7f.wav", nullptr, nullptr },
            HostileName { "an NFD accent", "Cafe\xcc\x81.wav", nullptr, nullptr },
            HostileName { "a leading blank", " lead.wav", nullptr, nullptr },
            HostileName { "a trailing blank before the extension", "trail .wav", nullptr, nullptr },
            HostileName { "tab, line feed and carriage return", "t\tl\nc\r.wav", nullptr, nullptr },
            HostileName { "255 bytes", longestName, nullptr, nullptr },
            HostileName { "255 bytes, the first not UTF-8", longestBadName, longestBadNameShown.c_str(), notUtf8 }
        };
    }
} // namespace hostilenames
