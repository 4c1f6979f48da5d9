/*
 * Checks two functions side by side: `checkFileName`, which classifies a raw file name, and
 * `readableFileName`, which turns it into text for a message. Each case holds the name's units and
 * both expected results, and one shared template runs either kind of unit through the two calls.
 * The 8-bit table concentrates on malformed UTF-8, the 16-bit one on unpaired surrogates, and both
 * include characters that XML forbids.
 */
#include "FileNameCheck.h"

#include <gtest/gtest.h>

namespace
{
    /** A name as the file system gives it (bytes, or UTF-16 units), what is wrong with it and
        how a message shows it. */
    template <typename Units>
    struct NameCase
    {
        const char* description;
        Units units;
        // Independent of `readable`: a name with no problem may still be shown escaped, as the tab
        // and DEL cases are.
        FileNameProblem problem;
        const char* readable;
    };

    using Utf8NameCase = NameCase<std::string>;
    using Utf16NameCase = NameCase<std::u16string>;

    template <typename Units>
    std::ostream& operator<< (std::ostream& out, const NameCase<Units>& c)
    {
        return out << c.description;
    }

    // The type of `units` picks the char or char16_t overload of both functions. They get a
    // pointer and a length, so a sequence cut off at the very end is judged by the length passed.
    template <typename Units>
    void expectCheckedAndShown (const NameCase<Units>& c)
    {
        EXPECT_EQ (checkFileName (c.units.data(), c.units.size()), c.problem);
        EXPECT_EQ (readableFileName (c.units.data(), c.units.size()), juce::String::fromUTF8 (c.readable));
    }

    class Utf8Names : public testing::TestWithParam<Utf8NameCase>
    {
    };

    // A separate fixture is needed because a GoogleTest parameterised suite has one parameter
    // type.
    class Utf16Names : public testing::TestWithParam<Utf16NameCase>
    {
    };

    using P = FileNameProblem;
} // namespace

TEST_P (Utf8Names, AreCheckedStrictlyAndShownReadably)
{
    expectCheckedAndShown (GetParam());
}

// An escape in the expected text stands for one byte, so a rejected three-byte sequence appears as
// three escapes. The pair around the upper limit differs by one code point: F4 8F BF BF decodes to
// U+10FFFF and is accepted, while F4 90 80 80 would be U+110000 and is not. E0 80 AF would decode
// to 0x2F, which fits in one byte and is therefore overlong. In the last case the forbidden U+0001
// comes first, yet the later stray byte decides the result.
INSTANTIATE_TEST_SUITE_P (
    FileNameCheck,
    Utf8Names,
    testing::Values (
        Utf8NameCase { "plain ASCII", "a.wav", P::none, "a.wav" },
        Utf8NameCase { "two, three and four bytes", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb9.wav", P::none, "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb9.wav" },
        Utf8NameCase { "NFD accent", "Cafe\xcc\x81.wav", P::none, "Cafe\xcc\x81.wav" },
        Utf8NameCase { "the last scalar value", "\xf4\x8f\xbf\xbf.wav", P::none, "\xf4\x8f\xbf\xbf.wav" },
        Utf8NameCase { "tab, line feed and carriage return are allowed but shown escaped", "a\tb\nc\r.wav", P::none, "a\\x09b\\x0Ac\\x0D.wav" },
        Utf8NameCase { "DEL is allowed but shown escaped", "del\x7f.wav", P::none, "del\\x7F.wav" },
        Utf8NameCase { "a lone continuation byte", "\x80"
                                                   "cello.wav",
                       P::invalidEncoding,
                       "\\x80cello.wav" },
        Utf8NameCase { "an overlong NUL", "a\xc0\x80.wav", P::invalidEncoding, "a\\xC0\\x80.wav" },
        Utf8NameCase { "an overlong three-byte form", "a\xe0\x80\xaf.wav", P::invalidEncoding, "a\\xE0\\x80\\xAF.wav" },
        Utf8NameCase { "a truncated sequence", "a\xe6\x97.wav", P::invalidEncoding, "a\\xE6\\x97.wav" },
        Utf8NameCase { "a truncated sequence at the very end", "a.wav\xe6", P::invalidEncoding, "a.wav\\xE6" },
        Utf8NameCase { "an encoded surrogate", "a\xed\xa0\x80.wav", P::invalidEncoding, "a\\xED\\xA0\\x80.wav" },
        Utf8NameCase { "beyond U+10FFFF", "a\xf4\x90\x80\x80.wav", P::invalidEncoding, "a\\xF4\\x90\\x80\\x80.wav" },
        Utf8NameCase { "a byte no UTF-8 has", "a\xff.wav", P::invalidEncoding, "a\\xFF.wav" },
        Utf8NameCase { "U+0001", "a\x01.wav", P::characterNotAllowedInXml, "a\\x01.wav" },
        Utf8NameCase { "U+001F", "a\x1f.wav", P::characterNotAllowedInXml, "a\\x1F.wav" },
        Utf8NameCase { "U+FFFE", "a\xef\xbf\xbe.wav", P::characterNotAllowedInXml, "a\\xEF\\xBF\\xBE.wav" },
        Utf8NameCase { "U+FFFF", "a\xef\xbf\xbf.wav", P::characterNotAllowedInXml, "a\\xEF\\xBF\\xBF.wav" },
        Utf8NameCase { "bad encoding wins over a bad character", "\x01\x80.wav", P::invalidEncoding, "\\x01\\x80.wav" }));

TEST_P (Utf16Names, AreCheckedForUnpairedSurrogatesAndShownReadably)
{
    expectCheckedAndShown (GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    FileNameCheck,
    Utf16Names,
    testing::Values (
        Utf16NameCase { "a paired surrogate", u"\U0001F3B9.wav", P::none, "\xf0\x9f\x8e\xb9.wav" },
        Utf16NameCase { "accents", u"caf\u00e9.wav", P::none, "caf\xc3\xa9.wav" },
        Utf16NameCase { "an unpaired high surrogate", std::u16string (u"a") + (char16_t) 0xd800 + u".wav", P::invalidEncoding, "a\\uD800.wav" },
        Utf16NameCase { "an unpaired low surrogate", std::u16string (u"a") + (char16_t) 0xdc00 + u".wav", P::invalidEncoding, "a\\uDC00.wav" },
        Utf16NameCase { "a high surrogate at the end", std::u16string (u"a.wav") + (char16_t) 0xdbff, P::invalidEncoding, "a.wav\\uDBFF" },
        Utf16NameCase { "U+0001", u"a\u0001.wav", P::characterNotAllowedInXml, "a\\x01.wav" },
        Utf16NameCase { "U+FFFE", u"a\ufffe.wav", P::characterNotAllowedInXml, "a\\uFFFE.wav" }));
