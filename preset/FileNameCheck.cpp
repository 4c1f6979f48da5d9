/*
 * Decides whether a raw file name can be written in XML, and turns any raw name into text fit for
 * a message. Both jobs walk the name one character at a time through decodeUtf8 or decodeUtf16,
 * which report how many units they used and give notDecoded on failure. checkFileName stops at the
 * first sequence that does not decode, while readableFileName escapes it and carries on. The loops
 * end because the decoders report a length of at least 1, even on failure.
 */
#include "FileNameCheck.h"

namespace
{
    // Lies above 0x10ffff, the highest value either decoder can return, so it cannot be mistaken
    // for a character.
    constexpr char32_t notDecoded = 0xffffffff;

    /** Decodes the character at the start of the bytes, or gives notDecoded when they are not
        the shortest UTF-8 form of a Unicode scalar value. `length` is set to the bytes used
        (1 when nothing could be decoded).
    */
    char32_t decodeUtf8 (const unsigned char* p, size_t available, size_t& length) noexcept
    {
        length = 1;
        // Read without a test, so `available` must be at least 1; the calling loops ensure this
        // with i < numBytes or i < count.
        const auto lead = p[0];

        if (lead < 0x80)
            return lead;

        size_t needed = 0;
        char32_t value = 0;
        char32_t smallest = 0;

        // 0xc0 and 0xc1 are left out because they could only begin an overlong form of an ASCII
        // character. Bytes from 0x80 to 0xbf are continuation bytes and cannot lead.
        if (lead >= 0xc2 && lead <= 0xdf)
        {
            needed = 2;
            value = lead & 0x1fu;
            smallest = 0x80;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            needed = 3;
            value = lead & 0x0fu;
            smallest = 0x800;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            needed = 4;
            value = lead & 0x07u;
            smallest = 0x10000;
        }
        else
        {
            return notDecoded;
        }

        // A sequence cut off by the end of the name is refused before any byte beyond it is read.
        if (available < needed)
            return notDecoded;

        for (size_t i = 1; i < needed; ++i)
        {
            if ((p[i] & 0xc0u) != 0x80u)
                return notDecoded;

            // Each continuation byte adds six bits: for E2 82 AC the value goes from 0x2 to 0x82
            // to 0x20AC.
            value = (value << 6) | (p[i] & 0x3fu);
        }

        // The lead byte alone does not rule these out: E0 80 AF gives 0x2F, below the smallest
        // value for three bytes, ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives
        // 0x110000.
        if (value < smallest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return notDecoded;

        // Set only on success; a failure leaves 1, so the caller tries again at the very next
        // byte.
        length = needed;
        return value;
    }

    bool isAllowedInXml (char32_t c) noexcept
    {
        return c == 0x9 || c == 0xa || c == 0xd
               || (c >= 0x20 && c <= 0xd7ff)
               || (c >= 0xe000 && c <= 0xfffd)
               || (c >= 0x10000 && c <= 0x10ffff);
    }

    // Tab, line feed, carriage return and 0x7f are allowed in XML but escaped all the same, so
    // that a name cannot break up or blur a message.
    bool isShownEscaped (char32_t c) noexcept
    {
        return c < 0x20 || c == 0x7f || ! isAllowedInXml (c);
    }

    bool isHighSurrogate (char16_t u) noexcept { return u >= 0xd800 && u <= 0xdbff; }
    bool isLowSurrogate (char16_t u) noexcept { return u >= 0xdc00 && u <= 0xdfff; }

    /** Decodes the character at the start of the units, or gives notDecoded for a surrogate
        that has no partner. `length` is set to the units used.
    */
    char32_t decodeUtf16 (const char16_t* p, size_t available, size_t& length) noexcept
    {
        length = 1;

        if (isHighSurrogate (p[0]))
        {
            if (available < 2 || ! isLowSurrogate (p[1]))
                return notDecoded;

            length = 2;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            return 0x10000 + (((char32_t) p[0] - 0xd800) << 10) + ((char32_t) p[1] - 0xdc00);
        }

        if (isLowSurrogate (p[0]))
            return notDecoded;

        return p[0];
    }

    /** Decodes the whole name: a unit sequence that does not decode outweighs a character
        that XML does not allow. */
    template <typename Unit>
    FileNameProblem checkUnits (const Unit* units, size_t count, char32_t (*decode) (const Unit*, size_t, size_t&) noexcept) noexcept
    {
        auto problem = FileNameProblem::none;

        for (size_t i = 0, length = 0; i < count; i += length)
        {
            const auto c = decode (units + i, count - i, length);

            if (c == notDecoded)
                return FileNameProblem::invalidEncoding;

            // Remembered rather than returned, because a sequence later in the name may still fail
            // to decode. An empty name gives none.
            if (! isAllowedInXml (c))
                problem = FileNameProblem::characterNotAllowedInXml;
        }

        return problem;
    }

    // Writes exactly `digits` digits, highest first, and drops higher bits: 0x1F with two digits
    // is shifted by 4 and then 0, giving "1F".
    void appendHexEscape (std::string& out, const char* prefix, unsigned int value, int digits)
    {
        static const char hex[] = "0123456789ABCDEF";
        out += prefix;

        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            out += hex[(value >> shift) & 0xfu];
    }

    // Expects a decoded character, not notDecoded. For 0xE9 the two-byte branch gives C3 A9.
    void appendUtf8 (std::string& out, char32_t c)
    {
        if (c < 0x80)
        {
            out += (char) c;
        }
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    // The callers pass only ASCII escapes and characters that decoded, so the text is valid UTF-8
    // whatever the file name held.
    juce::String fromValidUtf8 (const std::string& text)
    {
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }
} // namespace

FileNameProblem checkFileName (const char* bytes, size_t numBytes) noexcept
{
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative and
    // fail the range tests.
    return checkUnits (reinterpret_cast<const unsigned char*> (bytes), numBytes, decodeUtf8);
}

FileNameProblem checkFileName (const char16_t* units, size_t numUnits) noexcept
{
    return checkUnits (units, numUnits, decodeUtf16);
}

juce::String readableFileName (const char* bytes, size_t numBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    std::string readable;

    for (size_t i = 0, length = 0; i < numBytes; i += length)
    {
        const auto c = decodeUtf8 (p + i, numBytes - i, length);

        if (c == notDecoded || isShownEscaped (c))
        {
            // Escapes every byte of the character: a stray FF becomes "\xFF", and the
            // XML-forbidden U+FFFE, which does decode, becomes "\xEF\xBF\xBE".
            for (size_t j = 0; j < length; ++j)
                appendHexEscape (readable, "\\x", p[i + j], 2);
        }
        else
        {
            readable.append (bytes + i, length);
        }
    }

    return fromValidUtf8 (readable);
}

juce::String readableFileName (const char16_t* units, size_t numUnits)
{
    std::string readable;

    for (size_t i = 0, length = 0; i < numUnits; i += length)
    {
        const auto c = decodeUtf16 (units + i, numUnits - i, length);

        if (c == notDecoded)
            appendHexEscape (readable, "\\u", units[i], 4);
        else if (c < 0x20 || c == 0x7f)
            appendHexEscape (readable, "\\x", (unsigned int) c, 2);
        else if (! isAllowedInXml (c))
            appendHexEscape (readable, "\\u", (unsigned int) c, 4);
        else
            appendUtf8 (readable, c);
    }

    return fromValidUtf8 (readable);
}

juce::String describeFileNameProblem (FileNameProblem problem)
{
    switch (problem)
    {
        case FileNameProblem::invalidEncoding:
#if JUCE_WINDOWS
            return "the name is not valid UTF-16";
#else
            return "the name is not valid UTF-8";
#endif
        case FileNameProblem::characterNotAllowedInXml:
            return "the name holds a character that XML does not allow";
        case FileNameProblem::none:
            break;
    }

    // The result for none: an empty string, as there is nothing to tell.
    return {};
}
