/*
 * Checks the arithmetic that places a window: which part of a monitor the docks leave free, and
 * where a client area goes so that its frame sits centred in a given area. Both are tested from
 * tables: a row holds the inputs, the expected result and a name, and a fixture hands the rows one
 * at a time to a single test body. The work area rows use two layouts, one monitor that fills the
 * screen and two monitors of unequal height.
 */
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace WindowPlacement
{
    // How GoogleTest shows an area in a failure.
    void PrintTo (const Area& a, std::ostream* out)
    {
        *out << a.x << "," << a.y << " " << a.width << "x" << a.height;
    }
} // namespace WindowPlacement

namespace
{
    using WindowPlacement::Area;
    using WindowPlacement::FrameExtents;
    using WindowPlacement::Position;
    using WindowPlacement::Strut;

    constexpr int screenWidth = 1280, screenHeight = 1024;
    const Area wholeScreen { 0, 0, screenWidth, screenHeight };

    // Two monitors side by side: 1280x1024 on the left, 1920x1080 on the right, one screen of
    // 3200x1080 round them.
    constexpr int wideWidth = 3200, wideHeight = 1080;
    // 56 pixels shorter than the screen (1080 - 1024), so a strut along the bottom has to be
    // deeper than that to reach this monitor.
    const Area leftMonitor { 0, 0, 1280, 1024 };
    const Area rightMonitor { 1280, 0, 1920, 1080 };

    Strut partial (std::vector<long> values)
    {
        // Measured against the two-monitor screen. The list must be one that strutFromProperty
        // accepts, because the optional is dereferenced here.
        return *WindowPlacement::strutFromProperty (values, wideWidth, wideHeight);
    }

    struct WorkAreaCase
    {
        const char* name;
        Area monitor;
        // The size of the whole screen, from whose edges struts are measured: 50 pixels on the
        // right of a 3200 pixel screen begin at x 3150.
        int screenWidth, screenHeight;
        // A Strut lists its depths at the left, right, top and bottom, then the first and last
        // pixel it covers along each of those edges in the same order.
        std::vector<Strut> struts;
        std::optional<Area> desktopWorkArea;
        Area expected;
    };

    // GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
    // WorkAreaCase.
    void PrintTo (const WorkAreaCase& c, std::ostream* out) { *out << c.name; }

    class WorkAreas : public testing::TestWithParam<WorkAreaCase>
    {
    };
} // namespace

TEST_P (WorkAreas, LeaveOutWhatTheDocksReserveOnTheMonitor)
{
    const auto& c = GetParam();
    EXPECT_EQ (WindowPlacement::workAreaOn (c.monitor, c.screenWidth, c.screenHeight, c.struts, c.desktopWorkArea), c.expected);
}

// Depths come off the matching side: 48 on the left and 30 on top leave 1280 - 48 = 1232 by 1024 -
// 30 = 994. A strut 2000 deep or a work area starting at x 2000 would leave nothing of the
// 1280x1024 monitor, and then the whole monitor is expected.
INSTANTIATE_TEST_SUITE_P (
    Desktops,
    WorkAreas,
    testing::Values (
        WorkAreaCase { "NoDesktopWorkAreaAndNoDockLeavesTheMonitor", wholeScreen, screenWidth, screenHeight, {}, std::nullopt, wholeScreen },
        WorkAreaCase { "TheDesktopsWorkAreaIsTakenWithoutDocks", wholeScreen, screenWidth, screenHeight, {}, Area { 0, 0, 1280, 964 }, Area { 0, 0, 1280, 964 } },
        WorkAreaCase { "ABottomPanelAcrossTheScreen", wholeScreen, screenWidth, screenHeight, { Strut { 0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1279 } }, std::nullopt, Area { 0, 0, 1280, 964 } },
        WorkAreaCase { "APanelOnTopAndADockOnTheLeft", wholeScreen, screenWidth, screenHeight, { Strut { 0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0 }, Strut { 48, 0, 0, 0, 30, 1023, 0, 0, 0, 0, 0, 0 } }, std::nullopt, Area { 48, 30, 1232, 994 } },
        WorkAreaCase { "TheOlderFullLengthStrut", wholeScreen, screenWidth, screenHeight, { *WindowPlacement::strutFromProperty ({ 0, 20, 0, 0 }, screenWidth, screenHeight) }, std::nullopt, Area { 0, 0, 1260, 1024 } },
        WorkAreaCase { "TheSingleMonitorKeepsTheDesktopsOwnMargins", wholeScreen, screenWidth, screenHeight, { Strut { 0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1279 } }, Area { 10, 10, 1260, 954 }, Area { 10, 10, 1260, 954 } },
        // A 40 px panel along the bottom of the right monitor, which is as tall as the screen:
        // what it reserves begins at y 1040, below the left monitor's bottom edge (1024).
        WorkAreaCase { "APanelOnTheOtherMonitorLeavesThisOneWhole", leftMonitor, wideWidth, wideHeight, { partial ({ 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 1280, 3199 }) }, Area { 0, 0, 3200, 1040 }, leftMonitor },
        WorkAreaCase { "APanelOnThisMonitorOfTwo", rightMonitor, wideWidth, wideHeight, { partial ({ 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 1280, 3199 }) }, Area { 0, 0, 3200, 1040 }, Area { 1280, 0, 1920, 1040 } },
        WorkAreaCase { "ALeftDockOnTheLeftMonitorOnly", rightMonitor, wideWidth, wideHeight, { partial ({ 64, 0, 0, 0, 0, 1023, 0, 0, 0, 0, 0, 0 }) }, std::nullopt, rightMonitor },
        WorkAreaCase { "ARightDockBesideTheRightMonitor", rightMonitor, wideWidth, wideHeight, { partial ({ 0, 50, 0, 0, 0, 0, 0, 1079, 0, 0, 0, 0 }) }, std::nullopt, Area { 1280, 0, 1870, 1080 } },
        WorkAreaCase { "AStrutOverTheWholeMonitorIsNotTaken", wholeScreen, screenWidth, screenHeight, { Strut { 0, 0, 0, 2000, 0, 0, 0, 0, 0, 0, 0, 1279 } }, std::nullopt, wholeScreen },
        WorkAreaCase { "ADesktopWorkAreaOffTheMonitorIsNotTaken", wholeScreen, screenWidth, screenHeight, {}, Area { 2000, 0, 100, 100 }, wholeScreen }),
    [] (const testing::TestParamInfo<WorkAreaCase>& testCase)
    {
        // GoogleTest takes only letters, digits and underscores here, and each name once per
        // suite.
        return std::string (testCase.param.name);
    });

TEST (Struts, OtherCountsOrNegativeValuesAreNotStruts)
{
    EXPECT_FALSE (WindowPlacement::strutFromProperty ({}, screenWidth, screenHeight));
    EXPECT_FALSE (WindowPlacement::strutFromProperty ({ 0, 0, 30 }, screenWidth, screenHeight));
    EXPECT_FALSE (WindowPlacement::strutFromProperty ({ 0, 0, -30, 0 }, screenWidth, screenHeight));
    // Round brackets give thirteen zeros; braces would give the two values 13 and 0. Zeros are
    // valid depths, so the count alone rules this list out.
    EXPECT_FALSE (WindowPlacement::strutFromProperty (std::vector<long> (13, 0), screenWidth, screenHeight));
}

namespace
{
    struct CentreCase
    {
        const char* name;
        Area workArea;
        int clientWidth, clientHeight;
        FrameExtents frame;
        // The client area's top left corner; the frame's own corner lies further left and up by
        // its left and top extents.
        Position expected;
    };

    void PrintTo (const CentreCase& c, std::ostream* out) { *out << c.name; }

    class CentredFrames : public testing::TestWithParam<CentreCase>
    {
    };
} // namespace

TEST_P (CentredFrames, PutTheClientAreaInsideACentredFrame)
{
    const auto& c = GetParam();
    const auto placed = WindowPlacement::centredClientPosition (c.workArea, c.clientWidth, c.clientHeight, c.frame);

    EXPECT_EQ (placed.x, c.expected.x);
    EXPECT_EQ (placed.y, c.expected.y);
}

// The frame's corner is offset by half the space left over, and the client area is inset from it:
// (964 - 331) / 2 gives 316, and the title bar's 29 make 345. In the last row the 604x331 frame
// exceeds the 500x300 area; centring would give a negative offset, so it starts at the area's
// corner.
INSTANTIATE_TEST_SUITE_P (
    Frames,
    CentredFrames,
    testing::Values (
        // The frame is 600 + 2 + 2 wide and 300 + 29 + 2 high, centred in 1280x964.
        CentreCase { "AFrameWithATitleBar", Area { 0, 0, 1280, 964 }, 600, 300, FrameExtents { 2, 2, 29, 2 }, Position { 338 + 2, 316 + 29 } },
        CentreCase { "NoFrame", Area { 0, 0, 1280, 1024 }, 600, 300, FrameExtents {}, Position { 340, 362 } },
        CentreCase { "AWorkAreaOffTheOrigin", Area { 48, 30, 1232, 994 }, 600, 300, FrameExtents { 1, 1, 20, 1 }, Position { 48 + 315 + 1, 30 + 336 + 20 } },
        // An odd pixel left over across (1280 - 751) and down (1024 - 399): rounded down both ways.
        CentreCase { "AHalfPixelGoesTopLeftAcross", Area { 0, 0, 1280, 1024 }, 750, 375, FrameExtents { 1, 0, 25, 0 }, Position { 264 + 1, 312 + 25 } },
        CentreCase { "AHalfPixelGoesTopLeftDown", Area { 0, 0, 1280, 1024 }, 750, 374, FrameExtents { 0, 0, 25, 0 }, Position { 265, 312 + 25 } },
        CentreCase { "AFrameLargerThanTheWorkAreaStartsAtItsCorner", Area { 10, 20, 500, 300 }, 600, 300, FrameExtents { 2, 2, 29, 2 }, Position { 10 + 2, 20 + 29 } }),
    [] (const testing::TestParamInfo<CentreCase>& testCase)
    {
        return std::string (testCase.param.name);
    });
