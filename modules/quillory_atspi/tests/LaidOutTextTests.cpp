// A label's text and a message box's message as a client finds them laid out: wrapped lines
// are lines, and each character is where it is drawn.

#include "TestWindow.h"

#include <quillory_atspi/model/DrawnText.h>
#include <quillory_atspi/model/Geometry.h>
#include <quillory_atspi/model/Mapping.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using quillory::atspi::CoordinateType;
using quillory::atspi::SpanPosition;
using quillory::atspi::TextSpan;
using quillory::atspi::TextUnit;

namespace
{
    // Six lines by their newlines, two of them blank. The label case takes just the first, so
    // every break found there comes from wrapping; the message box takes all six, so newlines and
    // wrapping have to work together.
    const char* const paragraphs =
        "1. Browse to a folder containing a collection of audio files (WAV or AIF).\n"
        "\n"
        "2. Choose the note number where the first sample should be assigned.\n"
        "\n"
        "3. Click the Create button to generate the preset used by Decent Sampler. The preset will be saved "
        "to the same folder where the audio files are located, under the name of the folder, and any preset "
        "of that name already there is replaced.\n"
        "   Open it in Decent Sampler.";

    // SetUp calls show, which leaves the owner of the shown component in made, then requires the
    // handler's text to equal text. Offsets into text therefore hold for the handler as well.
    struct LaidOutCase
    {
        const char* description;

        /** Puts the text in the window, and gives the component whose handler reads it. */
        std::function<juce::Component&(juce::Component& window, std::unique_ptr<juce::Component>& made)> show;
        juce::String text;
    };

    std::ostream& operator<< (std::ostream& out, const LaidOutCase& c) { return out << c.description; }

    // The width of 160 pixels is what forces the wrapping; a label wide enough for the whole
    // sentence would fail the line count check.
    juce::Component& wrappedLabel (juce::Component& window, std::unique_ptr<juce::Component>& made)
    {
        made = std::make_unique<juce::Label> ("steps", juce::String (paragraphs).upToFirstOccurrenceOf ("\n", false, false));
        window.addAndMakeVisible (*made);
        made->setBounds (10, 10, 160, 120);
        return *made;
    }

    // The alert is a window of its own, so the test's window goes unused. The handler wanted
    // belongs to the label inside the alert, while made keeps the alert, and with it that label,
    // alive.
    juce::Component& alertMessage (juce::Component&, std::unique_ptr<juce::Component>& made)
    {
        auto alert = std::make_unique<juce::AlertWindow> ("Quillory", paragraphs, juce::MessageBoxIconType::InfoIcon);
        alert->addButton ("OK", 1);
        alert->setVisible (true);
        made = std::move (alert);

        for (auto* child : made->getChildren())
            if (dynamic_cast<juce::Label*> (child) != nullptr)
                return *child;

        throw std::runtime_error ("the alert window holds no label");
    }

    const LaidOutCase laidOutCases[] = {
        { "a label too narrow for its text", wrappedLabel, juce::String (paragraphs).upToFirstOccurrenceOf ("\n", false, false) },
        { "a message box's message", alertMessage, paragraphs },
    };

    // made is declared after window, so it is destroyed first and the label leaves its parent
    // while that still exists. handler points into what made holds and is good only as long as
    // that is.
    class LaidOutText : public testing::TestWithParam<LaidOutCase>
    {
    protected:
        void SetUp() override
        {
            // A fatal assertion in SetUp keeps the test body from running, so the tests use
            // handler without checking it again.
            auto& shown = GetParam().show (window, made);
            ASSERT_TRUE (atspitest::runLoopUntil ([&shown]
                                                  {
                                                      return shown.isShowing();
                                                  }));
            handler = shown.getAccessibilityHandler();
            ASSERT_NE (handler, nullptr);
            ASSERT_EQ (quillory::atspi::textOf (*handler), GetParam().text);
        }

        // Asks for the line at offset 0, then at the end of each line found: spans 0 to 30 and 30
        // to 55 come from asking at 0 and at 30. Gives nothing when the text could not be laid
        // out.
        std::vector<TextSpan> lines() const
        {
            const auto text = quillory::atspi::textOf (*handler);
            const auto laidOut = quillory::atspi::laidOutTextOf (*handler);
            std::vector<TextSpan> found;

            for (int offset = 0; laidOut.has_value() && offset < text.length();)
            {
                found.push_back (quillory::atspi::spanNear (text, offset, TextUnit::line, SpanPosition::at, laidOut->lineStarts));

                // A span that does not reach past the offset would be found again for ever.
                if (found.back().end <= offset)
                    break;

                offset = found.back().end;
            }

            return found;
        }

        juce::Rectangle<int> extentsOf (int start, int end) const
        {
            return quillory::atspi::textRangeExtents (*handler, start, end, CoordinateType::screen);
        }

        atspitest::TestWindow window { "Laid-out text" };
        std::unique_ptr<juce::Component> made;
        juce::AccessibilityHandler* handler = nullptr;
    };
} // namespace

TEST_P (LaidOutText, IsReadOneWrappedLineAtATimeEachBelowTheOneBefore)
{
    const auto text = GetParam().text;
    const auto found = lines();
    const auto paragraphCount = juce::StringArray::fromLines (text).size();

    // fromLines counts newline breaks alone: 1 line for the label's sentence, 6 for the message.
    // Only wrapping can give more.
    ASSERT_GT ((int) found.size(), paragraphCount) << "no line was wrapped";

    juce::String joined;
    auto previous = juce::Rectangle<int>();

    for (const auto& line : found)
    {
        const auto content = text.substring (line.start, line.end);
        // Blank lines are joined before they are skipped below, so the final comparison shows that
        // the spans cover the text with no gap or overlap.
        joined += content;

        if (content.trim().isEmpty())
            continue;

        const auto extents = extentsOf (line.start, line.end);
        // Rejects a box far taller than it is wide. A width of 120 gives a limit of 242, so a
        // height of 15 passes; a width of 5 gives 12, and the same height fails.
        EXPECT_LT (extents.getHeight(), 2 * (extents.getWidth() + 1)) << content;
        // One pixel of overlap is allowed: after a line whose bottom is 30, a top of 29 passes and
        // 28 does not.
        EXPECT_GE (extents.getY(), previous.getBottom() - 1) << content;
        EXPECT_TRUE (made->getScreenBounds().contains (extents.getCentre())) << content;
        previous = extents;
    }

    EXPECT_EQ (joined, text);
}

TEST_P (LaidOutText, EachCharacterLiesOnItsLineAndIsFoundAtItsPlace)
{
    const auto text = GetParam().text;
    // Without a layout lines() is empty, and the loop below would pass having checked nothing.
    ASSERT_TRUE (quillory::atspi::laidOutTextOf (*handler).has_value()) << "the glyphs drawn were not matched with the text";

    for (const auto& line : lines())
    {
        const auto lineExtents = extentsOf (line.start, line.end);
        // Starts at the line's left edge and moves to each character's, so the characters must run
        // from left to right. Equal edges are allowed.
        auto left = lineExtents.getX();

        for (auto offset = line.start; offset < line.end; ++offset)
        {
            if (juce::CharacterFunctions::isWhitespace (text[offset]))
                continue;

            const auto character = extentsOf (offset, offset + 1);
            const auto centre = character.getCentre();

            EXPECT_TRUE (lineExtents.contains (character)) << "character " << offset;
            EXPECT_GE (character.getX(), left) << "character " << offset;
            // The round trip: the centre of the box given for an offset has to lead back to that
            // same offset.
            EXPECT_EQ (quillory::atspi::textOffsetAtPoint (*handler, centre.x, centre.y, CoordinateType::screen), offset) << "character " << offset;
            left = character.getX();
        }
    }
}

#if JUCE_MAJOR_VERSION >= 8
// JUCE 8 shapes text with HarfBuzz, and DejaVu Sans, the panel's font, draws "fi" and "fl" as
// one glyph each (JUCE 7 draws a glyph for every character).
TEST (LaidOutLigature, ItsCharactersShareTheGlyphsBoxSideBySide)
{
    juce::Label label ("ligatures", "fifty flowers");
    label.setBounds (0, 0, 400, 40);
    const auto text = label.getText();
    const auto glyphs = quillory::atspi::glyphsDrawnBy (label);
    // The text has 13 characters. With as many glyphs there would be no shared box to test, so the
    // test stops here.
    ASSERT_LT ((int) glyphs.size(), text.length()) << "no ligature was drawn";

    const auto laidOut = quillory::atspi::layOut (text, glyphs);
    ASSERT_TRUE (laidOut.has_value()) << "the glyphs drawn were not matched with the text";
    ASSERT_EQ ((int) laidOut->characters.size(), text.length());

    // The pairs start at 0 and 6. A ligature 10 wide should give its two characters 5 each, the
    // second starting where the first ends; the character after them may overlap by at most half a
    // pixel.
    for (const auto start : { text.indexOf ("fi"), text.indexOf ("fl") })
    {
        const auto& first = laidOut->characters[(size_t) start];
        const auto& second = laidOut->characters[(size_t) start + 1];
        const auto& after = laidOut->characters[(size_t) start + 2];

        EXPECT_GT (first.getWidth(), 0.0f) << "at " << start;
        EXPECT_FLOAT_EQ (first.getWidth(), second.getWidth()) << "at " << start;
        EXPECT_NEAR (first.getRight(), second.getX(), 0.01f) << "at " << start;
        EXPECT_EQ (first.getY(), second.getY()) << "at " << start;
        EXPECT_LE (second.getRight(), after.getX() + 0.5f) << "at " << start;
    }
}
#endif

INSTANTIATE_TEST_SUITE_P (Juce,
                          LaidOutText,
                          testing::ValuesIn (laidOutCases),
                          [] (const testing::TestParamInfo<LaidOutCase>& param)
                          {
                              // Test names may hold no spaces or punctuation, so "a message box's
                              // message" becomes "amessageboxsmessage". The descriptions must
                              // still differ once reduced to letters.
                              return juce::String (param.param.description).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
                          });
