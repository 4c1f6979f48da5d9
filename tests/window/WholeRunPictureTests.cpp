// How the panel looks on the virtual display: painted as designed, unchanged by Help, and
// exactly as its golden picture after a run with the mouse alone.

#include "WholeRunFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace wholerun
{
    namespace
    {
        // Each test starts the program, drives it with the pointer, and judges a capture of the
        // window: against an earlier capture, by counting colours in rectangles, or against a
        // picture on disk. Pixels are numbers of the form 0xRRGGBB, and comparisons are exact
        // unless a tolerance is given. The pointer is moved off the controls before a capture that
        // is judged, since a hovered control could change the pixels. The helpers write the
        // reference picture and turn a mismatch into coordinates for the failure message.
        const fs::path mouseRunGolden = QUILLORY_MOUSE_RUN_GOLDEN;

        // The ASSERT macros here need a void function and return from this one only, so the caller
        // carries on after a failure.
        void writePicture (const testsupport::WindowPixels& picture, const fs::path& png)
        {
            // Raw rgb data has no header, so convert must be told the size and the depth.
            const auto command = "convert -size " + std::to_string (picture.width) + "x" + std::to_string (picture.height)
                                 + " -depth 8 rgb:- '" + png.string() + "'";
            auto* pipe = popen (command.c_str(), "w");
            ASSERT_NE (pipe, nullptr);

            for (auto rgb : picture.rgb)
            {
                // The casts keep the low eight bits of each shift: 0x00c4ff goes out as the bytes
                // 00, c4, ff, the order that rgb:- expects.
                const unsigned char pixel[] = { (unsigned char) (rgb >> 16), (unsigned char) (rgb >> 8), (unsigned char) rgb };
                fwrite (pixel, 1, 3, pipe);
            }

            // Closing the pipe ends convert's input and waits for it, so the file is complete
            // before anyone reads it back.
            ASSERT_EQ (pclose (pipe), 0);
        }

        /** Where two captures differ, for the failure message. */
        std::string differenceBounds (const testsupport::WindowPixels& a, const testsupport::WindowPixels& b)
        {
            if (a.width != b.width || a.height != b.height)
                return "sizes differ";

            // The bounds start inside out, so the first difference sets all four. Differences at
            // (10, 20) and (14, 18) give "x 10..14, y 18..20", both ends included.
            int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;

            for (int y = 0; y < a.height; ++y)
                for (int x = 0; x < a.width; ++x)
                    if (a.at (x, y) != b.at (x, y))
                        x0 = std::min (x0, x), y0 = std::min (y0, y), x1 = std::max (x1, x), y1 = std::max (y1, y);

            return x1 < 0 ? "none" : "x " + std::to_string (x0) + ".." + std::to_string (x1) + ", y " + std::to_string (y0) + ".." + std::to_string (y1);
        }

        // The upper bounds are exclusive: 0, 296, 600, 300 covers rows 296 to 299, which is 2400
        // pixels. The rectangle must lie within the picture, as nothing is clipped here.
        int countPixels (const testsupport::WindowPixels& pixels, int x0, int y0, int x1, int y1, const std::function<bool (unsigned int)>& matches)
        {
            int count = 0;

            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    count += matches (pixels.at (x, y)) ? 1 : 0;

            return count;
        }
    } // namespace

    TEST_F (WholeRun, HelpShowsAMessageAndChangesNothingElse)
    {
        ASSERT_NO_FATAL_FAILURE (startApp());
        movePointerOffTheControls();
        const auto before = captureSettledWindow();

        clickAt (helpButton);
        const auto messageBox = waitForMessageBox();
        ASSERT_NE (messageBox, 0u) << "no help message";
        closeMessageBox (messageBox);
        // The click left the pointer away from where it was for the first capture, so it goes back
        // to the same spot before the two are compared.
        movePointerOffTheControls();

        // The area the message box covered is repainted once its window has gone.
        waitForApp ([&]
                    {
                        return testsupport::captureWindow (display.connection(), mainWindow) == before;
                    });

        // The wait's result is not used: if it times out, this fresh capture fails the check below
        // and the message tells where the pixels differ.
        const auto after = testsupport::captureWindow (display.connection(), mainWindow);
        EXPECT_TRUE (after == before) << "the panel looks different after Help: " << differenceBounds (before, after);
        EXPECT_TRUE (standIns->callsOf ("xdg-open").empty());
        EXPECT_TRUE (standIns->callsOf ("zenity").empty());
        closeAppExpectingStatusZero();
    }

    TEST_F (WholeRun, PaintsTheBlackPanelWithItsHeadingPromotionAndLogo)
    {
        ASSERT_NO_FATAL_FAILURE (startApp());
        movePointerOffTheControls();

        const auto pixels = captureSettledWindow();
        ASSERT_EQ (pixels.width, 600);
        ASSERT_EQ (pixels.height, 300);

        auto black = [] (unsigned int rgb)
        {
            return rgb == 0;
        };
        auto notBlack = [] (unsigned int rgb)
        {
            return rgb != 0;
        };
        auto white = [] (unsigned int rgb)
        {
            // The tolerance of 40 for each channel lets in the softened edges of text: here a
            // channel may be as low as 215.
            return isNear (rgb, 0xffffff, 40);
        };
        auto lightBlue = [] (unsigned int rgb)
        {
            return isNear (rgb, 0x00c4ff, 40);
        };

        for (auto p : { Point { 250, 30 }, Point { 300, 75 }, Point { 300, 210 }, Point { 590, 230 }, Point { 5, 5 } })
            EXPECT_EQ (pixels.at (p.x, p.y), 0u) << "at " << p.x << ", " << p.y;

        EXPECT_EQ (countPixels (pixels, 0, 296, 600, 300, notBlack), 0) << "the strip below the last line is not black";
        // The thresholds for text are low on purpose: they show that something in that colour is
        // painted there, without tying the test to the exact shapes of a font.
        EXPECT_GT (countPixels (pixels, 13, 9, 344, 39, white), 20) << "no white heading";
        EXPECT_GT (countPixels (pixels, 13, 235, 456, 265, white), 20) << "no white notice";
        EXPECT_GT (countPixels (pixels, 13, 265, 536, 295, lightBlue), 20) << "no light-blue promotional line";
        EXPECT_GT (countPixels (pixels, 370, 8, 594, 58, notBlack), 500) << "no logo";
        // These two empty bands, columns 345 to 368 and rows 60 to 85, catch a logo that is drawn
        // too large or in the wrong place, which the count above would let pass.
        EXPECT_EQ (countPixels (pixels, 345, 0, 369, 67, notBlack), 0) << "something left of the logo";
        EXPECT_EQ (countPixels (pixels, 345, 60, 600, 86, notBlack), 0) << "something below the logo";

        EXPECT_EQ (countPixels (pixels, 0, 0, 600, 300, black) + countPixels (pixels, 0, 0, 600, 300, notBlack), 600 * 300);
        closeAppExpectingStatusZero();
    }

    // The golden picture was taken of the panel before keyboard focus was ever drawn; set
    // QUILLORY_WRITE_GOLDEN=1 to take it anew.
    TEST_F (WholeRun, AMouseOnlyRunLeavesThePanelLookingExactlyAsItAlwaysHas)
    {
        // With the choice cancelled no folder is set, so Create below shows a warning and writes
        // nothing.
        standIns->answerChooserWith ({ "CANCEL" });
        ASSERT_NO_FATAL_FAILURE (startApp());

        clickAt (browseButton);
        ASSERT_TRUE (waitForCallsOf ("zenity"));
        letAppRun (300ms);

        for (auto button : { createButton, helpButton })
        {
            clickAt (button);
            const auto messageBox = waitForMessageBox();
            ASSERT_NE (messageBox, 0u) << "no message";

            // The box's one button, OK, sits centred near its bottom edge.
            const auto box = testsupport::geometryOf (display.connection(), messageBox);
            // The mouse closes the box because a key press would break the mouse-only run. A box
            // at (100, 50) of 400 by 200 is clicked at (300, 212).
            xdotool ({ "mousemove", std::to_string (box.x + box.width / 2), std::to_string (box.y + box.height - 38), "click", "1" });
            ASSERT_TRUE (waitForApp ([this]
                                     {
                                         return windows().size() == 1;
                                     }))
                << "OK did not close the message";
        }

        movePointerOffTheControls();
        const auto pixels = captureSettledWindow();

        // Any value counts, even 0. The comparison below then reads the file just written.
        if (std::getenv ("QUILLORY_WRITE_GOLDEN") != nullptr)
            writePicture (pixels, mouseRunGolden);

        const auto golden = testsupport::readPicture (mouseRunGolden.string(), 600);
        EXPECT_TRUE (pixels == golden) << "the panel differs from " << mouseRunGolden << ": " << differenceBounds (golden, pixels);
        closeAppExpectingStatusZero();
    }
} // namespace wholerun
