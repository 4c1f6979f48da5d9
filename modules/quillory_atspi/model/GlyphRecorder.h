/*
 * Painting code runs against this context as if it were a real one, and the result is a list of
 * glyphs instead of pixels. Transform and font calls change the current state, save and restore
 * calls stack copies of it, and each glyph call passes through noteGlyph, which combines its own
 * transform with that state. Clip calls leave no trace, so text outside a clip is recorded too.
 */
#pragma once

#include "DrawnText.h"

#include <vector>

namespace quillory::atspi
{
    /** A graphics context that draws nothing and notes each glyph: which, in what font,
        and where, with every origin and transform the painting code set applied.
    */
    class GlyphRecorder final : public juce::LowLevelGraphicsContext
    {
    public:
        // Keeps a reference, so the vector must outlive the recorder. Glyphs are appended after
        // whatever it already holds.
        explicit GlyphRecorder (std::vector<DrawnGlyph>& glyphsToFill)
            : glyphs (glyphsToFill)
        {
        }

        bool isVectorDevice() const override { return true; }
        void setOrigin (juce::Point<int> origin) override { addTransform (juce::AffineTransform::translation (origin.toFloat())); }
        // The new transform applies first, then the earlier ones. With a scale of 2 in place, an
        // origin of (10, 5) puts local (1, 0) at (11, 5), then at (22, 10).
        void addTransform (const juce::AffineTransform& t) override { state.transform = t.followedBy (state.transform); }

        bool clipToRectangle (const juce::Rectangle<int>&) override { return true; }
        bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
        void excludeClipRectangle (const juce::Rectangle<int>&) override {}
        void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
        void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
        bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
        bool isClipEmpty() const override { return false; }

        juce::Rectangle<int> getClipBounds() const override
        {
            // Everything is drawn, however far the text reaches.
            constexpr int far = 1 << 24;
            // Each axis runs from -16777216 to 16777216; the doubled size, 33554432, still fits an
            // int.
            return { -far, -far, 2 * far, 2 * far };
        }

        void saveState() override { saved.push_back (state); }

        void restoreState() override
        {
            // A restore without a matching save keeps the current state, since back() on an empty
            // vector is undefined.
            if (saved.empty())
                return;

            state = saved.back();
            saved.pop_back();
        }

        // Layers share the stack with saveState, so the two must nest properly.
        void beginTransparencyLayer (float) override { saveState(); }
        void endTransparencyLayer() override { restoreState(); }

        void setFill (const juce::FillType&) override {}
        void setOpacity (float) override {}
        void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}
        void fillRect (const juce::Rectangle<int>&, bool) override {}
        void fillRect (const juce::Rectangle<float>&) override {}
        void fillRectList (const juce::RectangleList<float>&) override {}
        void fillPath (const juce::Path&, const juce::AffineTransform&) override {}
        void drawImage (const juce::Image&, const juce::AffineTransform&) override {}
        void drawLine (const juce::Line<float>&) override {}

        void setFont (const juce::Font& font) override { state.font = font; }
        const juce::Font& getFont() override { return state.font; }

#if JUCE_MAJOR_VERSION >= 8
        float getPhysicalPixelScaleFactor() const override
        {
            return 1.0f;
        }
        uint64_t getFrameId() const override { return 0; }

        void drawGlyphs (juce::Span<const uint16_t> numbers, juce::Span<const juce::Point<float>> positions, const juce::AffineTransform& t) override
        {
            // Stops at the shorter span. The position applies before t: position (10, 0) under a
            // scale of 2 lands at (20, 0).
            for (size_t i = 0; i < numbers.size() && i < positions.size(); ++i)
                noteGlyph (numbers[i], juce::AffineTransform::translation (positions[i]).followedBy (t));
        }
#else
        float getPhysicalPixelScaleFactor() override
        {
            return 1.0f;
        }

        void drawGlyph (int glyph, const juce::AffineTransform& t) override
        {
            noteGlyph (glyph, t);
        }
#endif

    private:
        void noteGlyph (int glyph, const juce::AffineTransform& t)
        {
            // Only the point where the glyph's own (0, 0) lands is kept; scale or rotation moves
            // that point but leaves the recorded font unchanged.
            const auto where = t.followedBy (state.transform);
            glyphs.push_back ({ glyph, state.font, { where.getTranslationX(), where.getTranslationY() } });
        }

        struct State
        {
            juce::AffineTransform transform;
#if JUCE_MAJOR_VERSION >= 8
            juce::Font font { juce::FontOptions {} };
#else
            juce::Font font;
#endif
        };

        std::vector<DrawnGlyph>& glyphs;
        State state;
        std::vector<State> saved;
    };
} // namespace quillory::atspi
