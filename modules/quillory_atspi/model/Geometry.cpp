/*
 * Converts between JUCE's logical coordinates and the physical pixels a client counts in, both
 * ways. Bounds going out are scaled to physical pixels first and then have the origin of the
 * coordinate type subtracted; points coming in have that origin added, are checked for range and
 * only then become logical points for JUCE to look up. Questions about text go first to the layout
 * of the drawn glyphs and fall back on the handler's text interface. Nothing is kept between
 * calls.
 */
#include "Geometry.h"

#include "DrawnText.h"
#include "Mapping.h"

#include <cmath>

namespace quillory::atspi
{
    namespace
    {
        // No screen reaches this far: a point beyond it lies on nothing.
        constexpr std::int64_t farthestScreenCoordinate = 1 << 24;

        /** JUCE's global scale factor sits between components' coordinates and the displays'
            logical ones, which the displays' own scale turns into physical pixels.
        */
        float globalScale()
        {
            return juce::Desktop::getInstance().getGlobalScaleFactor();
        }

        juce::Rectangle<int> logicalToPhysical (juce::Rectangle<int> bounds)
        {
            // The global scale goes in before the display's own: with a global scale of 1.5 on a
            // display at the origin scaled by 2, a logical x of 10 becomes 15, then 30.
            return juce::Desktop::getInstance().getDisplays().logicalToPhysical (bounds.toFloat() * globalScale()).toNearestInt();
        }

        juce::Point<int> physicalToLogical (juce::Point<int> point)
        {
            // Undoes logicalToPhysical step by step, so the global scale is divided out last.
            const auto logical = juce::Desktop::getInstance().getDisplays().physicalToLogical (point.toFloat()) / globalScale();
            // Rounding down keeps a point in the logical pixel that holds it on either side of
            // zero: -0.5 gives -1, where a plain cast would give 0.
            return { (int) std::floor (logical.x), (int) std::floor (logical.y) };
        }

        juce::Rectangle<int> physicalScreenBounds (const juce::Component& component)
        {
            return logicalToPhysical (component.getScreenBounds());
        }

        /** Where the coordinate type's origin is on the screen, in physical pixels. */
        juce::Point<int> physicalOriginOf (const juce::AccessibilityHandler& handler, CoordinateType type)
        {
            if (type == CoordinateType::screen)
                return {};

            // The window is also the origin for parent coordinates when the handler has no parent.
            const juce::Component* origin = handler.getComponent().getTopLevelComponent();

            if (type == CoordinateType::parent)
                if (auto* parent = handler.getParent())
                    origin = &parent->getComponent();

            return physicalScreenBounds (*origin).getPosition();
        }
    } // namespace

    CoordinateType coordinateTypeOf (std::uint32_t number)
    {
        switch (number)
        {
            case (std::uint32_t) CoordinateType::screen:
                return CoordinateType::screen;
            case (std::uint32_t) CoordinateType::window:
                return CoordinateType::window;
            default:
                break;
        }

        return CoordinateType::parent;
    }

    juce::Rectangle<int> extentsOf (const juce::AccessibilityHandler& handler, CoordinateType type)
    {
        // Subtracting a point moves the rectangle and leaves its size: bounds at (300, 200) in a
        // window at (100, 50) come out at (200, 150).
        return physicalScreenBounds (handler.getComponent()) - physicalOriginOf (handler, type);
    }

    namespace
    {
        /** A client's point as a physical point on the screen, or nothing beyond any screen. */
        std::optional<juce::Point<int>> physicalScreenPointOf (const juce::AccessibilityHandler& handler, int x, int y, CoordinateType type)
        {
            const auto origin = physicalOriginOf (handler, type);
            // Widened before adding, since x may be as large as 2147483647 and an int sum with the
            // origin would overflow.
            const auto screenX = (std::int64_t) x + origin.getX();
            const auto screenY = (std::int64_t) y + origin.getY();

            // Within this range the casts below lose nothing, and neither does the later
            // conversion to float, which is exact for whole numbers up to 1 << 24.
            if (std::abs (screenX) > farthestScreenCoordinate || std::abs (screenY) > farthestScreenCoordinate)
                return std::nullopt;

            return juce::Point<int> ((int) screenX, (int) screenY);
        }
    } // namespace

    std::optional<juce::Point<int>> logicalScreenPointOf (const juce::AccessibilityHandler& handler, int x, int y, CoordinateType type)
    {
        const auto point = physicalScreenPointOf (handler, x, y, type);
        return point.has_value() ? std::optional<juce::Point<int>> (physicalToLogical (*point)) : std::nullopt;
    }

    bool containsPoint (const juce::AccessibilityHandler& handler, int x, int y, CoordinateType type)
    {
        const auto point = physicalScreenPointOf (handler, x, y, type);
        // Compared in physical pixels, against the same rounded bounds that extentsOf reports.
        return point.has_value() && physicalScreenBounds (handler.getComponent()).contains (*point);
    }

    juce::AccessibilityHandler* accessibleAtPoint (juce::AccessibilityHandler& handler, int x, int y, CoordinateType type)
    {
        const auto point = logicalScreenPointOf (handler, x, y, type);
        return point.has_value() ? handler.getChildAt (*point) : nullptr;
    }

    juce::Rectangle<int> textRangeExtents (const juce::AccessibilityHandler& handler, int start, int end, CoordinateType type)
    {
        const auto length = textOf (handler).length();
        // With five characters, 3 to 99 becomes 3 to 5, while 7 to 9 becomes 5 to 5 and holds
        // nothing. An end of -1 becomes 0, not the end of the text.
        start = juce::jlimit (0, length, start);
        end = juce::jlimit (0, length, end);

        if (start >= end)
            return {};

        // The size check keeps the indexing below within the boxes.
        if (const auto laidOut = laidOutTextOf (handler); laidOut.has_value() && end <= (int) laidOut->characters.size())
        {
            auto bounds = laidOut->characters[(size_t) start];

            // A range over several lines gets one box around them all: (40, 0, 10, 12) and (0, 12,
            // 10, 12) join to (0, 0, 50, 24).
            for (auto i = start + 1; i < end; ++i)
                bounds = bounds.getUnion (laidOut->characters[(size_t) i]);

            const auto onScreen = handler.getComponent().localAreaToGlobal (bounds).getSmallestIntegerContainer();
            return logicalToPhysical (onScreen) - physicalOriginOf (handler, type);
        }

        if (auto* text = handler.getTextInterface())
        {
            // These bounds are already on the screen, so unlike the boxes above they need no
            // localAreaToGlobal.
            const auto bounds = text->getTextBounds ({ start, end }).getBounds();

            if (! bounds.isEmpty())
                return logicalToPhysical (bounds) - physicalOriginOf (handler, type);
        }

        return extentsOf (handler, type);
    }

    namespace
    {
        int laidOutOffsetAt (const juce::AccessibilityHandler& handler, const LaidOutText& laidOut, juce::Point<int> screenPoint)
        {
            const auto local = handler.getComponent().getLocalPoint (nullptr, screenPoint.toFloat());

            // A point in a margin lies in no box and gives -1, not the nearest character.
            for (size_t i = 0; i < laidOut.characters.size(); ++i)
                if (laidOut.characters[i].contains (local))
                    return (int) i;

            return -1;
        }
    } // namespace

    int textOffsetAtPoint (const juce::AccessibilityHandler& handler, int x, int y, CoordinateType type)
    {
        auto* text = handler.getTextInterface();
        const auto point = logicalScreenPointOf (handler, x, y, type);

        if (! point.has_value())
            return -1;

        // Where there is a layout its answer is final, even -1; the text interface is not asked as
        // well.
        if (const auto laidOut = laidOutTextOf (handler))
            return laidOutOffsetAt (handler, *laidOut, *point);

        if (text == nullptr)
            return -1;

        // JUCE gives the caret position nearest the point: past a character whose right half
        // holds it. A client asks for the character the point lies on.
        const auto offset = text->getOffsetAtPoint (*point);
        const auto liesOn = [&] (int character)
        {
            return text->getTextBounds ({ character, character + 1 }).containsPoint (*point);
        };

        // On the right half of character 4 JUCE gives 5; 5 does not hold the point but 4 does, so
        // the answer is 4. When neither holds it, JUCE's offset stands.
        if (offset > 0 && ! liesOn (offset) && liesOn (offset - 1))
            return offset - 1;

        return offset;
    }
} // namespace quillory::atspi
