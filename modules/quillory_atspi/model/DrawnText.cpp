#include "DrawnText.h"

#include "GlyphRecorder.h"
#include "Mapping.h"

#include <map>

namespace quillory::atspi
{
    namespace
    {
        /** The glyph the font draws the character with, and its advance; -1 for none. */
        int glyphOf (const juce::Font& font, juce::juce_wchar character, float* advance = nullptr)
        {
#if JUCE_MAJOR_VERSION >= 8
            if (advance != nullptr)
            {
                juce::GlyphArrangement arrangement;
                arrangement.addLineOfText (font, juce::String::charToString (character), 0.0f, 0.0f);
                *advance = arrangement.getNumGlyphs() > 0 ? arrangement.getGlyph (0).getRight() - arrangement.getGlyph (0).getLeft() : 0.0f;
            }

            const auto typeface = font.getTypefacePtr();
            const auto number = typeface != nullptr ? typeface->getNominalGlyphForCodepoint (character) : std::nullopt;
            return number.has_value() ? (int) *number : -1;
#else
            juce::Array<int> numbers;
            juce::Array<float> offsets;
            font.getGlyphPositions (juce::String::charToString (character), numbers, offsets);

            if (advance != nullptr)
                *advance = offsets.size() > 1 ? offsets[1] - offsets[0] : 0.0f;

            return numbers.isEmpty() ? -1 : numbers.getFirst();
#endif
        }

        bool startsNewLine (const DrawnGlyph& previous, const DrawnGlyph& next)
        {
            return std::abs (next.baseline.y - previous.baseline.y) > 0.5f || next.baseline.x < previous.baseline.x;
        }

        /** The text's characters matched with the glyphs drawn for them. */
        struct GlyphMatch
        {
            /** The glyph drawn for each character, or -1 for a blank that was not drawn. */
            std::vector<int> glyphOfCharacter;
            std::vector<int> lineOf;
            LaidOutText laidOut;
        };

#if JUCE_MAJOR_VERSION >= 8
        /** One glyph as JUCE's shaping makes it of a few characters set alone in a font. */
        struct ShapedGlyph
        {
            int glyph = -1;
            float advance = 0.0f;
        };

        /** What JUCE's shaping (HarfBuzz) makes of short runs of characters, each set alone in
            a font: the one glyph they make, or nothing where they make none or several. The
            same few runs come again and again in a text, so each is shaped once.
        */
        class RunShapes
        {
        public:
            std::optional<ShapedGlyph> of (const juce::Font& font, const juce::String& run)
            {
                auto& shapes = shapesIn (font);

                if (const auto known = shapes.find (run); known != shapes.end())
                    return known->second;

                return shapes[run] = shape (font, run);
            }

        private:
            using Shapes = std::map<juce::String, std::optional<ShapedGlyph>>;

            static std::optional<ShapedGlyph> shape (const juce::Font& font, const juce::String& run)
            {
                juce::GlyphArrangement arrangement;
                arrangement.addLineOfText (font, run, 0.0f, 0.0f);

                if (arrangement.getNumGlyphs() != 1)
                    return std::nullopt;

                // The arrangement keeps its glyphs' numbers to itself, but draws them.
                std::vector<DrawnGlyph> drawn;
                GlyphRecorder recorder (drawn);
                arrangement.draw (juce::Graphics (recorder));

                if (drawn.size() != 1)
                    return std::nullopt;

                const auto& glyph = arrangement.getGlyph (0);
                return ShapedGlyph { drawn.front().glyph, glyph.getRight() - glyph.getLeft() };
            }

            Shapes& shapesIn (const juce::Font& font)
            {
                for (auto& [known, shapes] : fonts)
                    if (known == font)
                        return shapes;

                return fonts.emplace_back (font, Shapes {}).second;
            }

            std::vector<std::pair<juce::Font, Shapes>> fonts;
        };

        /** How many characters from `start` the drawn glyph stands for: the fewest that JUCE's
            shaping sets as that one glyph (two or three for a ligature such as "fi" or "ffl"),
            or 0 where it does not stand for the characters there. */
        int charactersDrawnAs (const DrawnGlyph& drawn, const juce::String& text, int start, RunShapes& shapes, float& advance)
        {
            constexpr int longestLigature = 4;

            for (int count = 1; count <= longestLigature && start + count <= text.length(); ++count)
            {
                if (const auto shaped = shapes.of (drawn.font, text.substring (start, start + count)); shaped.has_value() && shaped->glyph == drawn.glyph)
                {
                    advance = shaped->advance;
                    return count;
                }
            }

            return 0;
        }

        /** JUCE 8 draws every character it shapes, blanks among them, and one glyph for the
            characters of a ligature, which share its box evenly. A blank may also be left out
            (a line break). */
        bool matchDrawnGlyphs (const juce::String& text, const std::vector<DrawnGlyph>& glyphs, GlyphMatch& match)
        {
            RunShapes shapes;
            size_t next = 0;
            int line = 0;

            for (int i = 0; i < text.length();)
            {
                float advance = 0.0f;
                const auto count = next < glyphs.size() ? charactersDrawnAs (glyphs[next], text, i, shapes, advance) : 0;

                if (count == 0)
                {
                    if (! juce::CharacterFunctions::isWhitespace (text[i]))
                        return false;

                    match.lineOf[(size_t) i++] = line;
                    continue;
                }

                if (next > 0 && startsNewLine (glyphs[next - 1], glyphs[next]))
                    ++line;

                const auto& drawn = glyphs[next];
                const auto width = advance / (float) count;

                for (int k = 0; k < count; ++k, ++i)
                {
                    match.glyphOfCharacter[(size_t) i] = (int) next;
                    match.lineOf[(size_t) i] = line;
                    match.laidOut.characters[(size_t) i] = { drawn.baseline.x + (float) k * width, drawn.baseline.y - drawn.font.getAscent(), width, drawn.font.getHeight() };
                }

                ++next;
            }

            return next == glyphs.size();
        }
#else
        juce::Rectangle<float> boxOf (const DrawnGlyph& drawn, juce::juce_wchar character)
        {
            float advance = 0.0f;
            glyphOf (drawn.font, character, &advance);
            return { drawn.baseline.x, drawn.baseline.y - drawn.font.getAscent(), advance, drawn.font.getHeight() };
        }

        /** JUCE 7 draws one glyph for each character but the blanks, which it draws only
            where they begin a line, as spaces. */
        bool matchDrawnGlyphs (const juce::String& text, const std::vector<DrawnGlyph>& glyphs, GlyphMatch& match)
        {
            size_t next = 0;
            int line = 0;
            auto atLineStart = true;

            for (int i = 0; i < text.length(); ++i)
            {
                const auto c = text[i];
                const auto blank = juce::CharacterFunctions::isWhitespace (c);

                if (next < glyphs.size() && (! blank || (atLineStart && glyphs[next].glyph == glyphOf (glyphs[next].font, ' '))))
                {
                    if (! blank && glyphs[next].glyph != glyphOf (glyphs[next].font, c))
                        return false;

                    if (next > 0 && startsNewLine (glyphs[next - 1], glyphs[next]))
                        ++line;

                    match.glyphOfCharacter[(size_t) i] = (int) next;
                    match.laidOut.characters[(size_t) i] = boxOf (glyphs[next], blank ? ' ' : c);
                    ++next;
                }
                else if (! blank)
                {
                    return false;
                }

                match.lineOf[(size_t) i] = line;
                atLineStart = c == '\n' || (atLineStart && blank);
            }

            return next == glyphs.size();
        }
#endif

        /** Gives each blank the room from the character before it to the next one on the
            same line, or its own advance where the line ends with it.
        */
        void placeBlanks (const juce::String& text, const std::vector<int>& glyphOfCharacter, const std::vector<DrawnGlyph>& glyphs, const std::vector<int>& lineOf, LaidOutText& laidOut)
        {
            const auto length = (int) laidOut.characters.size();

            for (int i = 0; i < length; ++i)
            {
                if (glyphOfCharacter[(size_t) i] >= 0)
                    continue;

                const auto before = i > 0 ? laidOut.characters[(size_t) i - 1] : juce::Rectangle<float>();
                auto next = i + 1;

                while (next < length && glyphOfCharacter[(size_t) next] < 0)
                    ++next;

                const auto* font = i > 0 && glyphOfCharacter[(size_t) i - 1] >= 0 ? &glyphs[(size_t) glyphOfCharacter[(size_t) i - 1]].font : nullptr;
                float advance = 0.0f;

                if (font != nullptr)
                    glyphOf (*font, text[i], &advance);

                auto right = before.getRight() + (text[i] == '\n' ? 0.0f : advance);

                if (next < length && lineOf[(size_t) next] == lineOf[(size_t) i])
                    right = juce::jmax (before.getRight(), laidOut.characters[(size_t) next].getX());

                laidOut.characters[(size_t) i] = { before.getRight(), before.getY(), right - before.getRight(), before.getHeight() };
            }
        }
    } // namespace

    std::vector<DrawnGlyph> glyphsDrawnBy (juce::Component& component)
    {
        std::vector<DrawnGlyph> glyphs;
        GlyphRecorder recorder (glyphs);
        juce::Graphics g (recorder);
        component.paint (g);
        return glyphs;
    }

    std::optional<LaidOutText> layOut (const juce::String& text, const std::vector<DrawnGlyph>& glyphs)
    {
        const auto length = (size_t) text.length();
        GlyphMatch match { std::vector<int> (length, -1), std::vector<int> (length, 0), {} };
        match.laidOut.characters.resize (length);

        if (! matchDrawnGlyphs (text, glyphs, match))
            return std::nullopt;

        auto& laidOut = match.laidOut;
        placeBlanks (text, match.glyphOfCharacter, glyphs, match.lineOf, laidOut);

        for (size_t i = 0; i < length; ++i)
            if (i == 0 || match.lineOf[i] != match.lineOf[i - 1])
                laidOut.lineStarts.push_back ((int) i);

        return laidOut;
    }

    namespace
    {
        /** JUCE's message box draws its title and message itself, as one text, and shows
            screen readers a transparent label over them.
        */
        std::optional<LaidOutText> laidOutAlertMessage (juce::Component& alert, const juce::String& message, juce::Component& label)
        {
            const auto drawn = alert.getName() + "\n\n" + message;
            const auto whole = layOut (drawn, glyphsDrawnBy (alert));

            if (! whole.has_value())
                return std::nullopt;

            const auto skipped = drawn.length() - message.length();
            const auto offset = label.getPosition().toFloat();
            LaidOutText laidOut;

            for (auto i = (size_t) skipped; i < whole->characters.size(); ++i)
                laidOut.characters.push_back (whole->characters[i] - offset);

            laidOut.lineStarts.push_back (0);

            for (auto start : whole->lineStarts)
                if (start > skipped)
                    laidOut.lineStarts.push_back (start - skipped);

            return laidOut;
        }
    } // namespace

    std::optional<LaidOutText> laidOutTextOf (const juce::AccessibilityHandler& handler)
    {
        // Painting into the recorder changes nothing, but JUCE's paint methods are not const.
        auto& component = const_cast<juce::Component&> (handler.getComponent());
        auto* label = dynamic_cast<juce::Label*> (&component);

        if (label == nullptr || label->isBeingEdited())
            return std::nullopt;

        const auto text = textOf (handler);

        if (auto* parent = handler.getParent(); parent != nullptr && roleOf (*parent) == Role::alert)
            if (component.getParentComponent() == &parent->getComponent() && text != label->getText())
                return laidOutAlertMessage (const_cast<juce::Component&> (parent->getComponent()), text, component);

        if (text != label->getText())
            return std::nullopt;

        return layOut (text, glyphsDrawnBy (component));
    }
} // namespace quillory::atspi
