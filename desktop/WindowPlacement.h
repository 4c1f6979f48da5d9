#pragma once

#include <optional>
#include <vector>

/** Where a new top-level window goes: the work area of a monitor, and the client area's place
    that centres the window's frame in it. Everything is in the X server's pixels, so that no
    scale's rounding comes between the desktop's numbers and the place asked for.
*/
namespace WindowPlacement
{
    struct Area
    {
        int x = 0, y = 0, width = 0, height = 0;

        int right() const { return x + width; }
        int bottom() const { return y + height; }
        bool isEmpty() const { return width <= 0 || height <= 0; }
        bool operator== (const Area& other) const { return x == other.x && y == other.y && width == other.width && height == other.height; }
    };

    /** The space a dock reserves along the screen's edges (_NET_WM_STRUT_PARTIAL): how deep
        each edge's reservation is, measured from the screen's edge, and the span of it along
        that edge (first and last pixel, inclusive).
    */
    struct Strut
    {
        long left = 0, right = 0, top = 0, bottom = 0;
        long leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
        long topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
    };

    /** A strut from the values of _NET_WM_STRUT_PARTIAL (12) or of the older _NET_WM_STRUT
        (4, each edge reserved along its whole length); nothing for any other count or a
        negative value, which no dock writes.
    */
    std::optional<Strut> strutFromProperty (const std::vector<long>& values, int screenWidth, int screenHeight);

    /** The desktop's work area on `monitor`: the monitor less what the docks' struts reserve
        on it, and within the desktop's own work area (_NET_WORKAREA) where that is known and
        covers this monitor alone or the docks say nothing (a work area over several monitors
        leaves out what a dock reserves on any of them). Never empty: the monitor itself if
        the rest would leave nothing.
    */
    Area workAreaOn (const Area& monitor, int screenWidth, int screenHeight, const std::vector<Strut>& struts, const std::optional<Area>& desktopWorkArea);

    /** The frame's borders round the client area (left, right, top, bottom), as
        _NET_FRAME_EXTENTS gives them.
    */
    struct FrameExtents
    {
        int left = 0, right = 0, top = 0, bottom = 0;
    };

    struct Position
    {
        int x = 0, y = 0;

        bool operator== (const Position& other) const { return x == other.x && y == other.y; }
    };

    /** Where the client area's top-left corner goes so that the frame round a client area of
        the size given is centred in `workArea`; a half pixel left over is rounded towards the
        top-left in both directions. A frame larger than the work area starts at its top-left
        corner, so that its title bar stays in reach.
    */
    Position centredClientPosition (const Area& workArea, int clientWidth, int clientHeight, const FrameExtents& frame);
} // namespace WindowPlacement
