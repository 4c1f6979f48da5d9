#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>

/** Where an object is, as AT-SPI's Component and Text interfaces give it: in physical
    pixels (what a screen reader and the window system count in), relative to the screen,
    the object's window or its parent. JUCE's components are laid out in logical pixels,
    which the desktop's scale (and JUCE's global scale factor) turn into physical ones.

    A client may send any 32-bit coordinate; a point that lies off any screen is answered
    as lying on nothing, and no arithmetic here can overflow.
*/
namespace quillory::atspi
{
    /** AT-SPI's coordinate types. Any other number is taken as parent coordinates. */
    enum class CoordinateType : std::uint32_t
    {
        screen = 0,
        window = 1,
        parent = 2
    };

    CoordinateType coordinateTypeOf (std::uint32_t number);

    /** The object's bounds in physical pixels, relative to what the coordinate type names. */
    juce::Rectangle<int> extentsOf (const juce::AccessibilityHandler& handler, CoordinateType type);

    /** A point a client gave in that coordinate type, as a logical point on the screen, or
        nothing when it lies beyond the range any screen can have.
    */
    std::optional<juce::Point<int>> logicalScreenPointOf (const juce::AccessibilityHandler& handler, int x, int y, CoordinateType type);

    bool containsPoint (const juce::AccessibilityHandler& handler, int x, int y, CoordinateType type);

    /** The deepest object under the point within the handler, or nullptr. */
    juce::AccessibilityHandler* accessibleAtPoint (juce::AccessibilityHandler& handler, int x, int y, CoordinateType type);

    /** The extents of the characters [start, end) of the object's text as it is laid out,
        or of the whole object when its text cannot say, or empty for a range that holds no
        character.
    */
    juce::Rectangle<int> textRangeExtents (const juce::AccessibilityHandler& handler, int start, int end, CoordinateType type);

    /** The character at the point in an editable text or a label's text, or -1. */
    int textOffsetAtPoint (const juce::AccessibilityHandler& handler, int x, int y, CoordinateType type);
} // namespace quillory::atspi
