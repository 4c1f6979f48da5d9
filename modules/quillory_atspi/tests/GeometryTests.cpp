// Where objects and characters are, as the Component and Text interfaces give it, in physical
// pixels at the desktop's scale 1 and 2, and what lies at a point, for any int32 a client sends.

#include "TestDisplay.h"
#include "TestWindow.h"

#include <quillory_atspi/model/Geometry.h>

#include <gtest/gtest.h>

#include <limits>

using quillory::atspi::CoordinateType;

namespace
{
    constexpr auto minInt = std::numeric_limits<int>::min();
    constexpr auto maxInt = std::numeric_limits<int>::max();

    /** A window at (100, 80) holding a button, an editor and a panel with a label, laid out in
        logical pixels; the desktop's scale makes each physical pixel count that many times.
    */
    class GeometryAtScale : public testing::TestWithParam<float>
    {
    protected:
        void SetUp() override
        {
            // The scale is set before the window exists, so the window is created and placed at
            // that scale from the start.
            juce::Desktop::getInstance().setGlobalScaleFactor (scale);
            window = std::make_unique<atspitest::TestWindow> ("Geometry", juce::Rectangle<int> (100, 80, 420, 320));

            window->addAndMakeVisible (button);
            button.setBounds (20, 20, 100, 40);
            window->addAndMakeVisible (editor);
            editor.setBounds (20, 80, 240, 30);
            editor.setText ("Piano keys", false);
            // JUCE's accessible parent is the nearest focus container.
            panel.setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
            window->addAndMakeVisible (panel);
            panel.setBounds (20, 140, 200, 100);
            panel.addAndMakeVisible (label);
            label.setBounds (10, 10, 100, 30);

            // The window system applies a size in its own time. The tests compare with what it
            // reports, so they start once the width is 420 pixels at scale 1, or 840 at scale 2.
            ASSERT_TRUE (atspitest::runLoopUntil ([this]
                                                  {
                                                      return windowGeometry().width == scaled (420);
                                                  }))
                << "the window is " << windowGeometry().width << " pixels wide";
        }

        // The scale belongs to the one Desktop of the process, so it is put back to 1 for the
        // tests that follow. The window goes first, while the components it shows, which are
        // members here, still exist.
        void TearDown() override
        {
            window = nullptr;
            juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        }

        testsupport::WindowGeometry windowGeometry() const
        {
            auto* display = atspitest::testDisplay();
            auto* peer = window->getPeer();

            // Without a display or a native window the result is a default geometry, so SetUp can
            // poll this without checks of its own.
            if (display == nullptr || peer == nullptr)
                return {};

            return testsupport::geometryOf (display->connection(), (testsupport::WindowId) peer->getNativeHandle());
        }

        // Logical to physical: 420 stays 420 at scale 1 and becomes 840 at scale 2.
        int scaled (int logical) const { return juce::roundToInt ((float) logical * scale); }

        juce::Rectangle<int> scaled (juce::Rectangle<int> logical) const
        {
            return { scaled (logical.getX()), scaled (logical.getY()), scaled (logical.getWidth()), scaled (logical.getHeight()) };
        }

        // JUCE gives no handler to a component that is not on a native window, so this may be
        // called only while the component is shown in the window made by SetUp.
        static juce::AccessibilityHandler& handlerOf (juce::Component& component) { return *component.getAccessibilityHandler(); }

        /** The physical centre of a component, in the coordinate type's terms. */
        juce::Point<int> centreOf (juce::Component& component, CoordinateType type) const
        {
            return quillory::atspi::extentsOf (handlerOf (component), type).getCentre();
        }

        // Declared first and read from the test's parameter, so SetUp and the scaled() helpers
        // share one value.
        const float scale = GetParam();
        juce::TextButton button { "Play" };
        juce::TextEditor editor { "notes" };
        juce::Component panel;
        juce::Label label { "key", "Key" };
        std::unique_ptr<atspitest::TestWindow> window;
    };

    const CoordinateType allTypes[] = { CoordinateType::screen, CoordinateType::window, CoordinateType::parent };
} // namespace

TEST_P (GeometryAtScale, TheWindowsExtentsAreWhereTheWindowSystemHasIt)
{
    const auto geometry = windowGeometry();
    const auto extents = quillory::atspi::extentsOf (handlerOf (*window), CoordinateType::screen);

    // Two independent checks: against the geometry the window system reports, and against the
    // requested bounds, which at scale 2 are (200, 160, 840, 640).
    EXPECT_EQ (extents, juce::Rectangle<int> (geometry.x, geometry.y, geometry.width, geometry.height));
    EXPECT_EQ (extents, scaled ({ 100, 80, 420, 320 }));
    EXPECT_EQ (quillory::atspi::extentsOf (handlerOf (*window), CoordinateType::window), scaled ({ 0, 0, 420, 320 }));
}

TEST_P (GeometryAtScale, ExtentsAreRelativeToTheScreenTheWindowOrTheParent)
{
    // The button's (20, 20) is added to the window's (100, 80), giving (120, 100); at scale 2 that
    // is (240, 200) with a size of 200 by 80.
    EXPECT_EQ (quillory::atspi::extentsOf (handlerOf (button), CoordinateType::screen), scaled ({ 120, 100, 100, 40 }));
    EXPECT_EQ (quillory::atspi::extentsOf (handlerOf (button), CoordinateType::window), scaled ({ 20, 20, 100, 40 }));

    // Three offsets add up here: 100 + 20 + 10 = 130 across and 80 + 140 + 10 = 230 down, for the
    // window, the panel and the label.
    EXPECT_EQ (quillory::atspi::extentsOf (handlerOf (label), CoordinateType::screen), scaled ({ 130, 230, 100, 30 }));
    EXPECT_EQ (quillory::atspi::extentsOf (handlerOf (label), CoordinateType::window), scaled ({ 30, 150, 100, 30 }));
    // The panel is a focus container and so the label's accessible parent, which leaves just the
    // label's own offset of (10, 10).
    EXPECT_EQ (quillory::atspi::extentsOf (handlerOf (label), CoordinateType::parent), scaled ({ 10, 10, 100, 30 }));

    // Any number but screen's and window's is taken as the parent's.
    for (auto unknown : { 3u, 7u, 0xffffffffu })
        EXPECT_EQ (quillory::atspi::coordinateTypeOf (unknown), CoordinateType::parent) << unknown;
}

TEST_P (GeometryAtScale, APointIsInsideAnObjectUpToItsLastPixel)
{
    auto& handler = handlerOf (button);

    for (auto type : allTypes)
    {
        // Right and bottom edges are exclusive. In window coordinates at scale 1 the button covers
        // columns 20 to 119, so 119 is inside and 120 is outside; the row above its top is outside
        // too.
        const auto extents = quillory::atspi::extentsOf (handler, type);
        EXPECT_TRUE (quillory::atspi::containsPoint (handler, extents.getX(), extents.getY(), type));
        EXPECT_TRUE (quillory::atspi::containsPoint (handler, extents.getRight() - 1, extents.getBottom() - 1, type));
        EXPECT_FALSE (quillory::atspi::containsPoint (handler, extents.getRight(), extents.getCentreY(), type));
        EXPECT_FALSE (quillory::atspi::containsPoint (handler, extents.getCentreX(), extents.getY() - 1, type));
    }
}

TEST_P (GeometryAtScale, TheDeepestObjectAtAPointIsFoundInEveryCoordinateType)
{
    auto& windowHandler = handlerOf (*window);

    for (auto type : { CoordinateType::screen, CoordinateType::window })
    {
        // In window coordinates at scale 1 the button's centre is (20 + 50, 20 + 20) = (70, 40).
        const auto atButton = centreOf (button, type);
        EXPECT_EQ (quillory::atspi::accessibleAtPoint (windowHandler, atButton.x, atButton.y, type), &handlerOf (button));

        // The label lies inside the panel, so the search has to go down two levels and return the
        // label, not the panel that also holds the point.
        const auto atLabel = centreOf (label, type);
        EXPECT_EQ (quillory::atspi::accessibleAtPoint (windowHandler, atLabel.x, atLabel.y, type), &handlerOf (label));
    }

    // The panel's parent coordinates are its window's.
    const auto inPanelsParent = centreOf (label, CoordinateType::window);
    // At scale 1 the label's centre is (80, 165), which falls in the panel's area from (20, 140)
    // to (219, 239). Read as relative to the panel itself, the same numbers would miss the label.
    EXPECT_EQ (quillory::atspi::accessibleAtPoint (handlerOf (panel), inPanelsParent.x, inPanelsParent.y, CoordinateType::parent), &handlerOf (label));

    const auto onScreen = centreOf (label, CoordinateType::screen);
    EXPECT_EQ (quillory::atspi::accessibleAtPoint (handlerOf (panel), onScreen.x, onScreen.y, CoordinateType::screen), &handlerOf (label));
}

TEST_P (GeometryAtScale, EachCharactersExtentsAreWhereTheEditorDrawsIt)
{
    auto& handler = handlerOf (editor);
    const auto whole = quillory::atspi::extentsOf (handler, CoordinateType::screen);

    for (int i = 0; i < editor.getTotalNumChars(); ++i)
    {
        // The expected place comes from the editor's own layout of the one character, taken to
        // logical screen coordinates and then scaled to physical pixels.
        const auto logical = editor.localAreaToGlobal (editor.getTextBounds ({ i, i + 1 }).getBounds());
        const auto extents = quillory::atspi::textRangeExtents (handler, i, i + 1, CoordinateType::screen);

        EXPECT_EQ (extents, scaled (logical)) << "character " << i;
        EXPECT_FALSE (extents.isEmpty()) << "character " << i;
        EXPECT_TRUE (whole.contains (extents)) << "character " << i;
    }

    const auto geometry = windowGeometry();
    // Moving window coordinates by the window's position on the screen must give screen
    // coordinates exactly, with no pixel lost to rounding.
    EXPECT_EQ (quillory::atspi::textRangeExtents (handler, 2, 3, CoordinateType::window).translated (geometry.x, geometry.y),
               quillory::atspi::textRangeExtents (handler, 2, 3, CoordinateType::screen));

    // The end offset is exclusive, so 0 to 5 is "Piano". Its extents must run from the left edge
    // of the P to the right edge of the o.
    const auto word = quillory::atspi::textRangeExtents (handler, 0, 5, CoordinateType::screen);
    EXPECT_EQ (word.getX(), quillory::atspi::textRangeExtents (handler, 0, 1, CoordinateType::screen).getX());
    EXPECT_EQ (word.getRight(), quillory::atspi::textRangeExtents (handler, 4, 5, CoordinateType::screen).getRight());
}

TEST_P (GeometryAtScale, TheCharacterAtAPointIsTheOneDrawnThere)
{
    auto& handler = handlerOf (editor);

    for (auto type : allTypes)
    {
        for (int i = 0; i < editor.getTotalNumChars(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "character " << i << ", type " << (int) type);
            const auto extents = quillory::atspi::textRangeExtents (handler, i, i + 1, type);
            const auto y = extents.getCentreY();

            // The centre belongs to one character alone, so here the exact offset is required.
            EXPECT_EQ (quillory::atspi::textOffsetAtPoint (handler, extents.getCentreX(), y, type), i);

            // Neighbours' extents share their edge pixels: there either character is right.
            for (auto x : { extents.getX(), extents.getRight() - 1 })
            {
                const auto found = quillory::atspi::textOffsetAtPoint (handler, x, y, type);
                // A result of -1 fails here as well: the range from -1 to 0 lies before the text,
                // so its extents are empty and contain no point.
                EXPECT_TRUE (quillory::atspi::textRangeExtents (handler, found, found + 1, type).contains (x, y)) << "at " << x << ": " << found;
            }
        }
    }

    const auto onButton = centreOf (button, CoordinateType::screen);
    EXPECT_EQ (quillory::atspi::textOffsetAtPoint (handlerOf (button), onButton.x, onButton.y, CoordinateType::screen), -1) << "a button has no text";
}

TEST_P (GeometryAtScale, ARangeThatHoldsNoCharacterHasEmptyExtents)
{
    auto& handler = handlerOf (editor);
    const auto length = editor.getTotalNumChars();

    // In turn: no length, end before start, a start just past the last character (10 to 11 for
    // "Piano keys"), the int32 extremes, the extremes reversed, and a range that ends where the
    // text begins.
    const std::pair<int, int> empty[] = { { 3, 3 }, { 5, 2 }, { length, length + 1 }, { minInt, minInt + 1 }, { maxInt - 1, maxInt }, { maxInt, minInt }, { -5, 0 } };

    for (const auto& [start, end] : empty)
        for (auto type : allTypes)
            EXPECT_TRUE (quillory::atspi::textRangeExtents (handler, start, end, type).isEmpty()) << start << ", " << end;

    // Beyond the text on either side is cut to the text.
    EXPECT_EQ (quillory::atspi::textRangeExtents (handler, minInt, maxInt, CoordinateType::screen),
               quillory::atspi::textRangeExtents (handler, 0, length, CoordinateType::screen));
}

TEST_P (GeometryAtScale, APointAtTheInt32ExtremesLiesOnNothing)
{
    // Both coordinates extreme, or one extreme beside an ordinary one. Plain int arithmetic would
    // overflow on these, for example when the window's x of 100 is taken from minInt, and a
    // wrapped result could land on an object.
    const juce::Point<int> extremes[] = { { minInt, minInt }, { maxInt, maxInt }, { minInt, maxInt }, { maxInt, minInt }, { 0, maxInt }, { minInt, 0 }, { maxInt - 1, 1 } };

    for (const auto& point : extremes)
    {
        for (auto type : allTypes)
        {
            SCOPED_TRACE (testing::Message() << point.x << ", " << point.y << " in type " << (int) type);
            EXPECT_FALSE (quillory::atspi::containsPoint (handlerOf (button), point.x, point.y, type));
            EXPECT_FALSE (quillory::atspi::containsPoint (handlerOf (*window), point.x, point.y, type));
            EXPECT_EQ (quillory::atspi::accessibleAtPoint (handlerOf (*window), point.x, point.y, type), nullptr);
            EXPECT_EQ (quillory::atspi::accessibleAtPoint (handlerOf (panel), point.x, point.y, type), nullptr);
            EXPECT_EQ (quillory::atspi::textOffsetAtPoint (handlerOf (editor), point.x, point.y, type), -1);
            // No logical point is given at all, rather than one that was wrapped or cut to fit.
            EXPECT_FALSE (quillory::atspi::logicalScreenPointOf (handlerOf (label), point.x, point.y, type).has_value());
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Desktop, GeometryAtScale, testing::Values (1.0f, 2.0f), [] (const testing::TestParamInfo<float>& param)
                          {
                              // Test names may hold only letters, digits and underscores, so the
                              // scale is written as an integer: Scale1 and Scale2. A fractional
                              // scale would need another name, since 1.5 would also become Scale1.
                              return "Scale" + std::to_string ((int) param.param);
                          });
