// The panel's layout: where every control, painted line and the logo lie, in panel pixels.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PanelLayout
{
    /** A place whose width is a share of the panel's width, kept whatever the panel's size. */
    struct WidthSharePlace
    {
        int x, y;
        float widthShare;
        int height;

        juce::Rectangle<int> within (const juce::Component& panel) const
        {
            return { x, y, panel.proportionOfWidth (widthShare), height };
        }
    };

    // The controls, each at a fixed place.
    inline const juce::Rectangle<int> browseButton { 8, 86, 128, 24 };
    inline const juce::Rectangle<int> startKeySlider { 8, 124, 128, 24 };
    inline const juce::Rectangle<int> createButton { 8, 161, 128, 24 };
    inline const juce::Rectangle<int> downloadLink { 392, 123, 200, 24 };
    inline const juce::Rectangle<int> licenseButton { 400, 156, 80, 24 };
    inline const juce::Rectangle<int> helpButton { 504, 156, 80, 24 };

    /** Over the promotional line, which it opens the home page from. */
    inline const juce::Rectangle<int> homePageLink { 8, 268, 480, 24 };

    // The two captions beside the controls they describe.
    inline constexpr WidthSharePlace folderLabel { 151, 86, 0.7217f, 24 };
    inline constexpr WidthSharePlace startKeyLabel { 151, 124, 0.36f, 24 };

    // The painted lines: drawn there, and read there by screen readers.
    inline const juce::Rectangle<int> heading { 13, 9, 331, 30 };
    inline const juce::Rectangle<int> copyrightNotice { 13, 235, 443, 30 };
    inline const juce::Rectangle<int> promotionalLine { 13, 265, 523, 30 };

    /** The box the logo is fitted into, keeping its shape; its right side lies past the
        panel's edge, where only the logo's black margin reaches.
    */
    inline const juce::Rectangle<int> logo { 359, 0, 249, 67 };
} // namespace PanelLayout
