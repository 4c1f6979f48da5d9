/*
 * Drives the panel with key presses and mouse clicks handed to its window's peer, and checks where
 * the focus goes, what is drawn around it and what accessibility clients would read. The
 * PanelOnScreen fixture shows the panel in a focused window before each test; its press and
 * clickAt helpers run the message loop after the input, so that its effects have arrived by the
 * time a check looks. The focus is then read by component name and the drawing from snapshots of
 * the panel. The panel's desktop actions do nothing here, so a pressed button opens no chooser or
 * message box.
 */
#include "DialogComponent.h"
#include "DialogLookAndFeel.h"
#include "PanelChildren.h"
#include "QuietDesktop.h"
#include "WebAddresses.h"
#include "WindowFocus.h"

#include <gtest/gtest.h>

using paneltest::childOf;
using paneltest::quietDesktop;
using paneltest::runMessageLoop;

namespace
{
    /** A panel in a window of its own on the tests' display, its window holding the focus;
        the window is a plain component that, like the program's, leaves the focus to the panel.
    */
    class PanelOnScreen : public testing::Test
    {
    protected:
        // The order matters: a component can take the keyboard focus only once it is showing in a
        // window, so the panel asks for it last. A failed ASSERT in SetUp keeps the test body from
        // running, which spares each test a run of misleading focus failures.
        void SetUp() override
        {
            window.setSize (DialogComponent::panelWidth, DialogComponent::panelHeight);
            window.addAndMakeVisible (panel);
            window.addToDesktop (0);
            window.setVisible (true);

            ASSERT_TRUE (paneltest::focusWindowOf (window)) << "the panel's window did not get the focus";
            panel.grabKeyboardFocus();
            runMessageLoop (20);
        }

        void press (const juce::KeyPress& key)
        {
            // The peer passes the key to whichever component holds the focus, as it does for a
            // real key, so the tests never name the receiver.
            panel.getPeer()->handleKeyPress (key);
            runMessageLoop (20);
        }

        void clickAt (juce::Point<int> position)
        {
            // The position is taken in the peer's coordinates, which are those of the window's
            // content and not of the screen.
            auto* peer = panel.getPeer();
            const auto at = position.toFloat();
            const auto time = juce::Time::currentTimeMillis();

            // A click is a press followed by a release: first the left button is down, then no
            // button is, stamped 10 ms later.
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 10);
            runMessageLoop (50);
        }

        juce::String focusedControlName() const
        {
            auto* control = panel.getFocusedControl();
            // The home-page link's name is an empty string, so an absent focus needs a text of its
            // own to be told apart from it.
            return control != nullptr ? control->getName() : juce::String ("(none)");
        }

        /** Whether the two-pixel ring just outside the control's bounds is drawn all round. */
        bool isOutlined (const juce::String& controlName)
        {
            const auto picture = panel.createComponentSnapshot (panel.getLocalBounds());
            // Growing the bounds by one pixel puts the sampled points just outside the control.
            // For a control at x = 10 and 100 wide, the ring starts at 9 and its right edge is
            // 111, which is exclusive, so the last column is 110. One pixel is read at the middle
            // of each side.
            const auto ring = childOf<juce::Component> (panel, controlName).getBounds().expanded (1);
            const juce::Point<int> points[] = { { ring.getX(), ring.getCentreY() },
                                                { ring.getRight() - 1, ring.getCentreY() },
                                                { ring.getCentreX(), ring.getY() },
                                                { ring.getCentreX(), ring.getBottom() - 1 } };

            for (auto p : points)
                if (picture.getPixelAt (p.x, p.y).getARGB() != 0xff00c4ff)
                    return false;

            return true;
        }

        // The panel is declared after the window and so is destroyed first, taking itself out of a
        // parent that still exists.
        juce::Component window;
        DialogComponent panel { quietDesktop() };
    };

    const juce::KeyPress tab (juce::KeyPress::tabKey);
    const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
} // namespace

TEST_F (PanelOnScreen, TabAndShiftTabFollowTheReadingOrderAndWrapRound)
{
    // The home-page link's component name is its (empty) link text.
    const std::vector<juce::String> readingOrder { "btnBrowse", "sliderStartKey", "btnCreate", "Download Decent Sampler", "btnLicense", "btnHelp", "" };

    // The panel starts on its first control.
    EXPECT_EQ (focusedControlName(), readingOrder.front());

    // Seven presses over seven controls end on the control they began with, so this also shows the
    // wrap from the last to the first.
    std::vector<juce::String> forwards;

    for (size_t i = 0; i < readingOrder.size(); ++i)
    {
        press (tab);
        forwards.push_back (focusedControlName());
    }

    // The start itself is not recorded, so the expected list is the reading order moved on by one:
    // it begins with the selector and ends with Browse.
    std::vector<juce::String> expectedForwards (readingOrder.begin() + 1, readingOrder.end());
    expectedForwards.push_back (readingOrder.front());
    EXPECT_EQ (forwards, expectedForwards);

    std::vector<juce::String> backwards;

    for (size_t i = 0; i < readingOrder.size(); ++i)
    {
        press (shiftTab);
        backwards.push_back (focusedControlName());
    }

    // The forward round ended on Browse, so the first Shift+Tab wraps to the home-page link, whose
    // name is empty.
    const std::vector<juce::String> expectedBackwards { "", "btnHelp", "btnLicense", "Download Decent Sampler", "btnCreate", "sliderStartKey", "btnBrowse" };
    EXPECT_EQ (backwards, expectedBackwards);
}

TEST_F (PanelOnScreen, OutlinesTheControlTheKeyboardReachedButNotOneAClickReached)
{
    // The start on Browse draws nothing until a key moves the focus.
    EXPECT_EQ (focusedControlName(), "btnBrowse");
    EXPECT_FALSE (isOutlined ("btnBrowse"));

    press (tab);
    EXPECT_TRUE (isOutlined ("sliderStartKey"));
    EXPECT_FALSE (isOutlined ("btnBrowse"));

    press (shiftTab);
    EXPECT_TRUE (isOutlined ("btnBrowse"));

    press (tab);
    EXPECT_TRUE (isOutlined ("sliderStartKey"));

    // The point has to lie within the License button; the next check fails if the layout moves it
    // away.
    clickAt ({ 440, 168 });
    EXPECT_EQ (focusedControlName(), "btnLicense");
    EXPECT_FALSE (isOutlined ("btnLicense"));
    EXPECT_FALSE (isOutlined ("sliderStartKey"));

    // Tab goes on from the clicked button, and the outline returns because a key moved the focus
    // this time.
    press (tab);
    EXPECT_TRUE (isOutlined ("btnHelp"));
}

TEST_F (PanelOnScreen, TheFirstControlKeepsItsUnfocusedLookUntilTheFocusMoves)
{
    DialogLookAndFeel look;
    panel.setLookAndFeel (&look);

    // The picture covers just Browse's own bounds. The outline lies outside them, so any
    // difference comes from how the button itself is drawn.
    const auto browseLook = [this]
    {
        return panel.createComponentSnapshot (childOf<juce::Component> (panel, "btnBrowse").getBounds());
    };
    const auto samePixels = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    EXPECT_EQ (focusedControlName(), "btnBrowse");
    // Taken while Browse holds the focus but before any key, to be compared below with the button
    // once unfocused and once focused again.
    const auto atTheStart = browseLook();

    press (tab);
    EXPECT_EQ (focusedControlName(), "sliderStartKey");
    EXPECT_TRUE (samePixels (atTheStart, browseLook())) << "the start drew Browse's focus";

    press (shiftTab);
    EXPECT_EQ (focusedControlName(), "btnBrowse");
    EXPECT_FALSE (samePixels (atTheStart, browseLook())) << "Browse's focus is not drawn once the focus has moved";

    // The look is a local object and the panel belongs to the fixture, so the panel must let go of
    // it before the test body ends.
    panel.setLookAndFeel (nullptr);
}

TEST_F (PanelOnScreen, SpaceAndReturnPressTheFocusedButtonAndTheSelectorTakesArrowsAndNumbers)
{
    int helpShown = 0;
    auto& help = childOf<juce::Button> (panel, "btnHelp");
    // The quiet desktop swallows the help message, so the button's own callback does the counting.
    help.onClick = [&]
    {
        ++helpShown;
    };

    help.grabKeyboardFocus();
    press (juce::KeyPress (juce::KeyPress::spaceKey));
    press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (helpShown, 2);

    auto& slider = childOf<juce::Slider> (panel, "sliderStartKey");
    slider.grabKeyboardFocus();
    press (juce::KeyPress (juce::KeyPress::upKey));
    // The selector starts at 60 and an arrow moves it by one: up gives 61, then two downs give 59.
    EXPECT_EQ (slider.getValue(), 61.0);
    press (juce::KeyPress (juce::KeyPress::downKey));
    press (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (slider.getValue(), 59.0);

    // The third argument is the character the key types, which is what a text editor inserts. The
    // first digit opens an editor on the selector, and the later keys go to whatever holds the
    // focus by then.
    press (juce::KeyPress ('3', {}, '3'));
    ASSERT_NE (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    press (juce::KeyPress ('6', {}, '6'));
    press (juce::KeyPress (juce::KeyPress::returnKey));
    // The result is 36, so both digits arrived and replaced the old 59.
    EXPECT_EQ (slider.getValue(), 36.0);
    EXPECT_EQ (focusedControlName(), "sliderStartKey") << "the focus did not return to the selector";
}

TEST_F (PanelOnScreen, ControlsHaveAccessibleNamesValuesAndDescriptions)
{
    struct Expected
    {
        const char* componentName;
        const char* title;
        const char* value; // nullptr: the control has no value
        const char* description;
    };

    const Expected rows[] = {
        { "btnBrowse", "Browse", nullptr, "Browse for folder containing wave files" },
        { "sliderStartKey", "Note number for first sample", "60", "Middle C is 60" },
        { "btnCreate", "Create", nullptr, "Create Decent Sampler XML file" },
        { "", "Try Tessaly\xc2\xae - the plugin host built for your sounds, Kelvaro home page", nullptr, WebAddresses::homePage },
        { "btnHelp", "Help", nullptr, "How to use this app" },
        { "Download Decent Sampler", "Download Decent Sampler", nullptr, WebAddresses::download },
        { "labelFolder", "", "(No folder defined)", "" },
        { "btnLicense", "License", nullptr, "View the EULA" },
        { "textHeading", "Quillory", "Quillory", "" },
        { "textCopyright", "Copyright (C) 2024 Kelvaro. All rights reserved.", "Copyright (C) 2024 Kelvaro. All rights reserved.", "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::string ("control '") + row.componentName + "'");
        // A component has an accessibility handler only while it is in a window on the desktop,
        // which the fixture sees to.
        auto* handler = childOf<juce::Component> (panel, row.componentName).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);

        // The registered sign is two bytes in UTF-8, and a juce::String built straight from a char
        // pointer expects plain ASCII.
        EXPECT_EQ (handler->getTitle(), juce::String::fromUTF8 (row.title));
        EXPECT_EQ (handler->getDescription(), row.description);

        if (row.value != nullptr)
        {
            ASSERT_NE (handler->getValueInterface(), nullptr);
            EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), row.value);
        }
    }

    childOf<juce::Label> (panel, "labelFolder").setText ("/samples/ Kit", juce::dontSendNotification);
    auto* folder = childOf<juce::Component> (panel, "labelFolder").getAccessibilityHandler();
    ASSERT_NE (folder, nullptr);
    EXPECT_EQ (folder->getTitle(), "") << "the label is named by the text it shows";
    EXPECT_EQ (folder->getValueInterface()->getCurrentValueAsString(), "/samples/ Kit");
}
