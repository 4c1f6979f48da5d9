/*
 * Pins down what the panel shows and accepts: its controls with their texts and places, its fixed
 * size, the lines it offers to screen readers and the range of the start key. Each test builds a
 * fresh panel and inspects its children, by index where order matters and by name elsewhere. The
 * two tables follow the child order, controls first, so the length of the first is the index of
 * the first painted line.
 */
#include "DialogComponent.h"
#include "PanelChildren.h"
#include "PresetTemplate.h"
#include "WebAddresses.h"

#include <gtest/gtest.h>

using paneltest::findChild;

namespace
{
    // The text is what visibleTextOf gives for the child, so the slider's row holds its value as
    // text; the bounds are relative to the panel.
    struct ControlRow
    {
        const char* componentName;
        const char* text;
        const char* tooltip;
        juce::Rectangle<int> bounds;
    };

    // In creation order, which is also the panel's child order.
    const ControlRow controlRows[] = {
        { "btnBrowse", "Browse", "Browse for folder containing wave files", { 8, 86, 128, 24 } },
        { "sliderStartKey", "60", "Middle C is 60", { 8, 124, 128, 24 } },
        { "labelStartKey", "Note number for first sample", "", { 151, 124, 216, 24 } },
        { "btnCreate", "Create", "Create Decent Sampler XML file", { 8, 161, 128, 24 } },
        { "", "", WebAddresses::homePage, { 8, 268, 480, 24 } },
        { "btnHelp", "Help", "How to use this app", { 504, 156, 80, 24 } },
        { "Download Decent Sampler", "Download Decent Sampler", WebAddresses::download, { 392, 123, 200, 24 } },
        { "labelFolder", "(No folder defined)", "", { 151, 86, 433, 24 } },
        { "btnLicense", "License", "View the EULA", { 400, 156, 80, 24 } },
    };

    // The text is compared with the child's title, which is what a screen reader is given, since
    // the child itself draws nothing.
    struct PaintedLineRow
    {
        const char* componentName;
        const char* text;
        juce::Rectangle<int> bounds;
    };

    // The painted lines offered to screen readers, after the controls, where the panel paints them.
    const PaintedLineRow paintedLineRows[] = {
        { "textHeading", "Quillory", { 13, 9, 331, 30 } },
        { "textCopyright", "Copyright (C) 2024 Kelvaro. All rights reserved.", { 13, 235, 443, 30 } },
    };

    /** Whether some pixel of the area is not the panel's black background. */
    bool hasPaintIn (const juce::Image& picture, juce::Rectangle<int> area)
    {
        // The area has to lie inside the picture: a pixel outside reads as transparent, which
        // differs from opaque black and would count as paint.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (picture.getPixelAt (x, y).getARGB() != 0xff000000)
                    return true;

        return false;
    }

    // Picks the text by the component's type. The slider's number goes through its own formatting,
    // so 60.0 becomes "60". The fallback matches no row, so a child of another type fails the
    // comparison.
    juce::String visibleTextOf (juce::Component& component)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&component))
            return slider->getTextFromValue (slider->getValue());

        if (auto* button = dynamic_cast<juce::Button*> (&component))
            return button->getButtonText();

        if (auto* label = dynamic_cast<juce::Label*> (&component))
            return label->getText();

        return "(not a control)";
    }

    juce::String tooltipOf (juce::Component& component)
    {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&component))
            return client->getTooltip();

        return "(no tooltip client)";
    }

    // The reference is to the panel's own child, so the panel must outlive it.
    juce::Slider& startKeySlider (DialogComponent& panel)
    {
        auto* slider = findChild<juce::Slider> (panel, "sliderStartKey");
        EXPECT_NE (slider, nullptr);
        return *slider;
    }

    /** Enters a value into the slider's value box as its editor does when Return is pressed:
        the box's text changes and the slider reads it. (The editor itself needs a window on
        screen to take the keyboard focus; the window tests type into it for real.)
    */
    void typeIntoValueBox (juce::Slider& slider, const juce::String& typed)
    {
        juce::Label* valueBox = nullptr;

        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                valueBox = label;

        // A failure here leaves only the helper, not the test that called it. The slider then
        // still holds 60, which no TypedValue row expects, so the test's own comparison fails as
        // well.
        ASSERT_NE (valueBox, nullptr);
        // A synchronous notification has the slider take the value before this call returns; no
        // message loop runs here to deliver a later one.
        valueBox->setText (typed, juce::sendNotificationSync);
    }
} // namespace

TEST (DialogComponent, BuildsItsNineControlsInOrderWithTheirTextsTooltipsAndPlaces)
{
    DialogComponent panel;

    // Stops the test on a wrong count, since the loop below dereferences children by index.
    ASSERT_EQ (panel.getNumChildComponents(), (int) (std::size (controlRows) + std::size (paintedLineRows)));

    for (int i = 0; i < (int) std::size (controlRows); ++i)
    {
        const auto& row = controlRows[i];
        auto& child = *panel.getChildComponent (i);
        SCOPED_TRACE (std::string ("control '") + row.componentName + "'");

        EXPECT_EQ (child.getName(), row.componentName);
        EXPECT_EQ (visibleTextOf (child), row.text);
        EXPECT_EQ (tooltipOf (child), row.tooltip);
        EXPECT_EQ (child.getBounds(), row.bounds);
        EXPECT_TRUE (child.isVisible());
        EXPECT_TRUE (child.isEnabled());
    }
}

TEST (DialogComponent, OffersTheHeadingAndTheCopyrightNoticeToScreenReadersWithoutDrawingOrTakingClicks)
{
    DialogComponent panel;
    // A component starts out hidden, and getComponentAt finds nothing in a hidden one.
    panel.setVisible (true);
    const auto withLines = panel.createComponentSnapshot (panel.getLocalBounds());
    const auto firstLine = (int) std::size (controlRows);

    for (int i = 0; i < (int) std::size (paintedLineRows); ++i)
    {
        const auto& row = paintedLineRows[i];
        auto& line = *panel.getChildComponent (firstLine + i);
        SCOPED_TRACE (std::string ("line '") + row.componentName + "'");

        EXPECT_EQ (line.getName(), row.componentName);
        EXPECT_EQ (line.getTitle(), row.text);
        EXPECT_EQ (line.getBounds(), row.bounds);
        EXPECT_TRUE (line.isVisible());
        // Shows only that something is painted there; comparing the two pictures below shows that
        // it was not the line.
        EXPECT_TRUE (hasPaintIn (withLines, row.bounds)) << "the panel paints no text where the line lies";

        // A click there reaches the panel, the keyboard never stops there.
        EXPECT_EQ (panel.getComponentAt (row.bounds.getCentre()), &panel);
        EXPECT_FALSE (line.getWantsKeyboardFocus());

        const auto keyboardOrder = panel.getKeyboardFocusOrder();
        EXPECT_EQ (std::find (keyboardOrder.begin(), keyboardOrder.end(), &line), keyboardOrder.end());
    }

    // The panel is drawn once more with the lines hidden, so a pixel that differs must have come
    // from a line.
    for (int i = 0; i < (int) std::size (paintedLineRows); ++i)
        panel.getChildComponent (firstLine + i)->setVisible (false);

    const auto withoutLines = panel.createComponentSnapshot (panel.getLocalBounds());

    // ASSERT stops at the first differing pixel, where EXPECT could report up to 600 x 300 =
    // 180000 of them.
    for (int y = 0; y < withLines.getHeight(); ++y)
        for (int x = 0; x < withLines.getWidth(); ++x)
            ASSERT_EQ (withLines.getPixelAt (x, y), withoutLines.getPixelAt (x, y)) << "a line drew at " << x << ", " << y;
}

TEST (DialogComponent, StartsAtItsFixedSizeWithNoFolderAndMiddleC)
{
    DialogComponent panel;

    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 600, 300));
    EXPECT_EQ (findChild<juce::Label> (panel, "labelFolder")->getText(), "(No folder defined)");
    EXPECT_EQ (startKeySlider (panel).getValue(), 60.0);
}

TEST (DialogComponent, ReturnsToItsFixedSizeWhenTheParentResizesIt)
{
    DialogComponent panel;

    // The panel's resized callback runs inside setSize, so the outcome can be checked straight
    // away.
    panel.setSize (800, 500);

    EXPECT_EQ (panel.getWidth(), 600);
    EXPECT_EQ (panel.getHeight(), 300);
    EXPECT_EQ (findChild<juce::Label> (panel, "labelStartKey")->getBounds(), juce::Rectangle<int> (151, 124, 216, 24));
    EXPECT_EQ (findChild<juce::Label> (panel, "labelFolder")->getBounds(), juce::Rectangle<int> (151, 86, 433, 24));
}

TEST (DialogComponent, StartKeySelectorSettings)
{
    DialogComponent panel;
    auto& slider = startKeySlider (panel);

    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::IncDecButtons);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxLeft);
    EXPECT_TRUE (slider.isTextBoxEditable());
    EXPECT_EQ (slider.getTextBoxWidth(), 80);
    EXPECT_EQ (slider.getTextBoxHeight(), 20);
    // StartKeyTyping rests on these three: the limits clamp a typed value and the interval rounds
    // it.
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 127.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
}

TEST (DialogComponent, LabelsAreLeftAlignedFifteenPixelTextTheUserCannotEdit)
{
    DialogComponent panel;

    for (auto* name : { "labelStartKey", "labelFolder" })
    {
        SCOPED_TRACE (name);
        auto* label = findChild<juce::Label> (panel, name);
        ASSERT_NE (label, nullptr);

        EXPECT_EQ (label->getFont().getHeight(), 15.0f);
        EXPECT_EQ (label->getFont().getTypefaceStyle(), "Regular");
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centredLeft);
        // A label has a separate switch for each kind of click, so both are checked.
        EXPECT_FALSE (label->isEditableOnSingleClick());
        EXPECT_FALSE (label->isEditableOnDoubleClick());
    }
}

TEST (DialogComponent, LinksOpenTheirOwnAddresses)
{
    DialogComponent panel;
    auto* home = findChild<juce::HyperlinkButton> (panel, "");
    auto* download = findChild<juce::HyperlinkButton> (panel, "Download Decent Sampler");

    ASSERT_NE (home, nullptr);
    ASSERT_NE (download, nullptr);
    // toString (false) leaves out GET parameters. Comparing each link with its own constant
    // catches the two being swapped.
    EXPECT_EQ (home->getURL().toString (false), WebAddresses::homePage);
    EXPECT_EQ (download->getURL().toString (false), WebAddresses::download);
}

TEST (DialogComponent, HoldsTheBuiltInPresetTemplate)
{
    DialogComponent panel;

    EXPECT_EQ (panel.getPresetTemplate(), juce::String (presetTemplateText));
}

struct TypedValue
{
    const char* typed;
    double expected;
};

// GoogleTest prints a parameter with this operator, found because it shares the namespace of
// TypedValue; otherwise a failure would show raw bytes.
std::ostream& operator<< (std::ostream& out, const TypedValue& value)
{
    return out << "typed \"" << value.typed << "\"";
}

class StartKeyTyping : public testing::TestWithParam<TypedValue>
{
};

// The typed text goes through the value box's label to the slider, which applies its range and
// interval before getValue is read.
TEST_P (StartKeyTyping, IsClampedAndSnappedToAWholeNote)
{
    DialogComponent panel;
    auto& slider = startKeySlider (panel);

    typeIntoValueBox (slider, GetParam().typed);

    EXPECT_EQ (slider.getValue(), GetParam().expected);
}

// 200 is above 127 and -3 below 0, so each goes to the nearer limit; 61.4 rounds to 61; 72 is
// whole and in range, and stays.
INSTANTIATE_TEST_SUITE_P (DialogComponent,
                          StartKeyTyping,
                          testing::Values (TypedValue { "200", 127.0 },
                                           TypedValue { "-3", 0.0 },
                                           TypedValue { "61.4", 61.0 },
                                           TypedValue { "72", 72.0 }));
