/*
 * Computes, in whole pixels and with no X calls, where a window's client area goes. The caller
 * turns each dock's property into a Strut, hands them all to workAreaOn with one monitor, and
 * passes the resulting area to centredClientPosition. Nothing is kept between calls. Areas are
 * half-open, so right() and bottom() lie one past the last pixel, while a strut's spans include
 * their last pixel.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement
{
    std::optional<Strut> strutFromProperty (const std::vector<long>& values, int screenWidth, int screenHeight)
    {
        // The count is tested first, so the indexing below stays within the values. Large values
        // pass here and are bounded in leaveOut.
        if ((values.size() != 12 && values.size() != 4) || std::any_of (values.begin(), values.end(), [] (long v)
                                                                        {
                                                                            return v < 0;
                                                                        }))
            return std::nullopt;

        Strut strut;
        strut.left = values[0];
        strut.right = values[1];
        strut.top = values[2];
        strut.bottom = values[3];

        if (values.size() == 4)
        {
            // The start fields keep their default 0, so each span covers the whole edge: 0 to 1079
            // on a screen 1080 high.
            strut.leftEndY = strut.rightEndY = screenHeight - 1;
            strut.topEndX = strut.bottomEndX = screenWidth - 1;
            return strut;
        }

        strut.leftStartY = values[4];
        strut.leftEndY = values[5];
        strut.rightStartY = values[6];
        strut.rightEndY = values[7];
        strut.topStartX = values[8];
        strut.topEndX = values[9];
        strut.bottomStartX = values[10];
        strut.bottomEndX = values[11];
        return strut;
    }

    namespace
    {
        /** Whether the span from `start` to `end` (inclusive) meets `first` up to, not
            including, `limit`. */
        bool spanMeets (long start, long end, int first, int limit)
        {
            // For a monitor with rows 0 to 1079 (limit 1080), a span starting at 1080 misses it
            // and one ending at 0 still meets it.
            return start < limit && end >= first;
        }

        // Areas that don't overlap give a zero or negative size, which isEmpty reports.
        Area intersection (const Area& a, const Area& b)
        {
            const auto left = std::max (a.x, b.x), top = std::max (a.y, b.y);
            const auto right = std::min (a.right(), b.right()), bottom = std::min (a.bottom(), b.bottom());
            return { left, top, right - left, bottom - top };
        }

        struct Edges
        {
            int left, top, right, bottom;
        };

        /** The edges moved in past what the strut reserves where it reaches into the monitor;
            a reservation that would take the whole monitor is not one of its own. */
        void leaveOut (const Strut& strut, const Area& monitor, int screenWidth, int screenHeight, Edges& edges)
        {
            const auto rows = [&] (long start, long end)
            {
                return spanMeets (start, end, monitor.y, monitor.bottom());
            };
            const auto columns = [&] (long start, long end)
            {
                return spanMeets (start, end, monitor.x, monitor.right());
            };

            // Depth counts from the screen's edge, not the monitor's. With monitors at x 0 and
            // 1920, each 1920 wide, a left strut of 1970 moves only the second one's edge, to
            // 1970. The upper bound also makes the cast to int lossless.
            if (strut.left > monitor.x && strut.left < monitor.right() && rows (strut.leftStartY, strut.leftEndY))
                edges.left = std::max (edges.left, (int) strut.left);

            // Depth from the far side becomes a coordinate first: 60 on a screen 3840 wide gives
            // 3780. A depth of zero reserves nothing, even where the monitor reaches past the
            // screen.
            if (const auto edge = screenWidth - strut.right; strut.right > 0 && edge < monitor.right() && edge > monitor.x && rows (strut.rightStartY, strut.rightEndY))
                edges.right = std::min (edges.right, (int) edge);

            if (strut.top > monitor.y && strut.top < monitor.bottom() && columns (strut.topStartX, strut.topEndX))
                edges.top = std::max (edges.top, (int) strut.top);

            if (const auto edge = screenHeight - strut.bottom; strut.bottom > 0 && edge < monitor.bottom() && edge > monitor.y && columns (strut.bottomStartX, strut.bottomEndX))
                edges.bottom = std::min (edges.bottom, (int) edge);
        }
    } // namespace

    Area workAreaOn (const Area& monitor, int screenWidth, int screenHeight, const std::vector<Strut>& struts, const std::optional<Area>& desktopWorkArea)
    {
        Edges edges { monitor.x, monitor.y, monitor.right(), monitor.bottom() };

        for (const auto& strut : struts)
            leaveOut (strut, monitor, screenWidth, screenHeight, edges);

        Area area { edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top };
        const auto monitorIsTheScreen = monitor == Area { 0, 0, screenWidth, screenHeight };

        // One strut anywhere, even on another monitor, rules out the desktop's area unless the
        // monitor fills the screen. An area that misses the monitor is ignored.
        if (desktopWorkArea && (struts.empty() || monitorIsTheScreen))
            if (const auto within = intersection (area, *desktopWorkArea); ! within.isEmpty())
                area = within;

        // Opposite struts can cross: 600 from each side of a 1000 pixel screen gives a width of
        // -200, and the whole monitor is returned.
        return area.isEmpty() ? monitor : area;
    }

    namespace
    {
        /** Where a length starts to be centred in a span, a half pixel rounded down, at the
            span's start if it does not fit. */
        int centredStart (int spanStart, int spanLength, int length)
        {
            // Without this, an oversized length would give a negative offset and start before the
            // span.
            if (length >= spanLength)
                return spanStart;

            return spanStart + (spanLength - length) / 2;
        }
    } // namespace

    Position centredClientPosition (const Area& workArea, int clientWidth, int clientHeight, const FrameExtents& frame)
    {
        const auto frameWidth = clientWidth + frame.left + frame.right;
        const auto frameHeight = clientHeight + frame.top + frame.bottom;

        // The frame is centred, then its left and top borders lead to the client area. In a work
        // area 1920 wide from x 0, a client 800 wide with borders of 1 makes a frame of 802,
        // starting at 559, so the client goes to 560.
        return { centredStart (workArea.x, workArea.width, frameWidth) + frame.left,
                 centredStart (workArea.y, workArea.height, frameHeight) + frame.top };
    }
} // namespace WindowPlacement
