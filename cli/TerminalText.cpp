#include "TerminalText.h"

#include "FileNameCheck.h"

namespace
{
    bool isC1Control (juce::juce_wchar c) noexcept
    {
        return c >= 0x80 && c <= 0x9f;
    }

    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    void appendEscapedC1 (std::string& out, juce::juce_wchar c)
    {
        static const char hex[] = "0123456789ABCDEF";
        out += "\\xC2\\x";
        out += hex[(c >> 4) & 0xf];
        out += hex[c & 0xf];
    }
} // namespace

std::string escapedForTerminal (const std::string& bytes)
{
    // The window's readable form already escapes all but the C1 controls, which it may show.
    const auto readable = readableFileName (bytes.data(), bytes.size());
    std::string escaped;
    escaped.reserve (bytes.size());

    for (auto p = readable.getCharPointer(); ! p.isEmpty();)
    {
        const auto start = p.getAddress();
        const auto c = p.getAndAdvance();

        if (isC1Control (c))
            appendEscapedC1 (escaped, c);
        else
            escaped.append (start, p.getAddress());
    }

    return escaped;
}
