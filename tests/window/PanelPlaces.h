#pragma once

/** Panel coordinates of the controls' centres, where the window tests point and click. */
namespace panelplaces
{
    struct Point
    {
        int x, y;
    };

    constexpr Point browseButton { 72, 98 };
    constexpr Point startKeyValueBox { 40, 136 };
    constexpr Point createButton { 72, 173 };
    constexpr Point licenseButton { 440, 168 };
    constexpr Point helpButton { 544, 168 };
} // namespace panelplaces
