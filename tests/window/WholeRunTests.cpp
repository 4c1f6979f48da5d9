// The program as a person uses it: real clicks and keys on a virtual display, with a
// recording folder chooser (zenity) and desktop opener (xdg-open) first on PATH.

#include "AppOnVirtualDisplay.h"
#include "ChooserChatter.h"
#include "DesktopSession.h"
#include "PanelPlaces.h"
#include "WebAddresses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{
    std::string readFile (const fs::path& path)
    {
        std::ifstream in (path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    void writeFile (const fs::path& path, const std::string& content)
    {
        std::ofstream (path, std::ios::binary) << content;
    }

    std::vector<std::string> splitAtNul (const std::string& text)
    {
        std::vector<std::string> parts;
        std::string current;

        for (auto c : text)
        {
            if (c == '\0')
            {
                parts.push_back (current);
                current.clear();
            }
            else
            {
                current += c;
            }
        }

        return parts;
    }

    /** Stand-ins for zenity and xdg-open that record every call in a folder.

        They call other programs by their full paths, so a test can leave everything else off
        the program's PATH.
    */
    class RecordingStandIns
    {
    public:
        explicit RecordingStandIns (const fs::path& root)
            : root (root), bin (root / "bin"), calls (root / "calls"), answers (root / "chooser-answers"), openerPidFile (root / "xdg-open.pid")
        {
            fs::create_directories (bin);
            fs::create_directories (calls);
            fs::create_directories (answers);

            // Each chooser run takes the next answer: a path, printed exactly and followed by one
            // line feed as zenity does; a cancel (exit status 1); an error (255); or a failure
            // that exits 1 with GTK's words for a display it cannot open. Before it answers it
            // writes the chatter it was given on its error output, as a desktop's chooser does.
            writeScript ("zenity",
                         recordCall()
                             + "echo $$ > \"" + (root / "chooser.pid").string() + "\"\n"
                             + "[ -f \"" + (root / "chooser-chatter").string() + "\" ] && /bin/cat \"" + (root / "chooser-chatter").string() + "\" >&2\n"
                             + "[ -f \"" + (root / "chooser-delay").string() + "\" ] && /bin/sleep \"$(/bin/cat \"" + (root / "chooser-delay").string() + "\")\"\n"
                             + "answer=$(/bin/ls \"" + answers.string() + "\" | /usr/bin/head -n 1)\n"
                             + "[ -n \"$answer\" ] || exit 1\n"
                             + "taken=\"" + (root / "taken-answer").string() + "\"\n"
                             + "/bin/mv \"" + answers.string() + "/$answer\" \"$taken\"\n"
                             + "case \"$answer\" in *.cancel) exit 1 ;; *.error) exit 255 ;; *.fail) echo \"(zenity:$$): Gtk-WARNING **: 12:00:00.000: cannot open display: $DISPLAY\" >&2; exit 1 ;; esac\n"
                             + "/bin/cat \"$taken\"\n"
                             + "printf '\\n'\n");

            writeScript ("xdg-open", recordCall());
        }

        /** The chooser's answers, in order: a folder's path (any bytes), CANCEL, ERROR or FAIL. */
        void answerChooserWith (const std::vector<std::string>& answersInOrder)
        {
            int number = 0;

            for (const auto& answer : answersInOrder)
            {
                char name[16];
                std::snprintf (name, sizeof (name), "%03d", ++number);
                const auto kind = answer == "CANCEL" ? ".cancel" : answer == "ERROR" ? ".error"
                                                               : answer == "FAIL"    ? ".fail"
                                                                                     : ".path";
                writeFile (answers / (std::string (name) + kind), kind == std::string (".path") ? answer : "");
            }
        }

        /** Makes the chooser write this on its error output each time it runs. */
        void makeChooserChatter (const std::string& text) { writeFile (root / "chooser-chatter", text); }

        /** Makes the chooser wait before it answers, as a person takes time to choose. */
        void delayChooserAnswers (const std::string& seconds) { writeFile (root / "chooser-delay", seconds); }

        void removeChooser() { fs::remove (bin / "zenity"); }

        /** Leaves kdialog as the only chooser: it answers as zenity does. */
        void replaceZenityWithKdialog() { fs::rename (bin / "zenity", bin / "kdialog"); }

        /** Makes xdg-open stay, as one that runs the file manager in the foreground does. */
        void makeOpenerStayRunning()
        {
            const auto pidFile = openerPidFile.string();
            writeScript ("xdg-open",
                         recordCall()
                             + "echo $$ > \"" + pidFile + ".part\" && /bin/mv \"" + pidFile + ".part\" \"" + pidFile + "\"\n"
                             + "exec /bin/sleep 30\n");
        }

        /** The process id of the last chooser started, or 0. */
        int chooserPid() const
        {
            const auto file = root / "chooser.pid";
            return fs::exists (file) ? std::atoi (readFile (file).c_str()) : 0;
        }

        /** The process id of an xdg-open that stays, once it has started, or 0. */
        int openerPid() const
        {
            return fs::exists (openerPidFile) ? std::atoi (readFile (openerPidFile).c_str()) : 0;
        }

        /** The arguments of each finished call of a stand-in, oldest first. */
        std::vector<std::vector<std::string>> callsOf (const std::string& program) const
        {
            std::vector<fs::path> found;

            for (const auto& entry : fs::directory_iterator (calls))
            {
                const auto name = entry.path().filename().string();

                if (name.rfind (program + ".", 0) == 0 && entry.path().extension() != ".part")
                    found.push_back (entry.path());
            }

            std::sort (found.begin(), found.end());
            std::vector<std::vector<std::string>> result;

            for (const auto& path : found)
                result.push_back (splitAtNul (readFile (path)));

            return result;
        }

        /** The stand-ins first, then the machine's own programs. */
        std::string pathVariable() const
        {
            const auto* existing = std::getenv ("PATH");
            return "PATH=" + bin.string() + ":" + (existing != nullptr ? existing : "/usr/bin:/bin");
        }

        /** The stand-ins and nothing else. */
        std::string pathVariableWithStandInsOnly() const { return "PATH=" + bin.string(); }

    private:
        // Calls are filed under the name the script was started by, numbered by the nanosecond
        // clock so they sort in the order they were made, and each record is written aside
        // first so that a reader never sees half of one.
        std::string recordCall() const
        {
            return "call=\"" + calls.string() + "/$(/usr/bin/basename \"$0\").$(/bin/date +%s%N)\"\n"
                   + "printf '%s\\0' \"$@\" > \"$call.part\" && /bin/mv \"$call.part\" \"$call\"\n";
        }

        void writeScript (const std::string& name, const std::string& body)
        {
            const auto script = bin / name;
            writeFile (script, "#!/bin/sh\n" + body);
            fs::permissions (script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        }

        fs::path root, bin, calls, answers, openerPidFile;
    };

    using namespace panelplaces;

    struct Area
    {
        int x, y, width, height;
    };

    constexpr Area folderLabel { 151, 86, 433, 24 };

    class WholeRun : public testsupport::AppOnVirtualDisplay
    {
    protected:
        void SetUp() override
        {
            AppOnVirtualDisplay::SetUp();

            if (IsSkipped())
                return;

            root = fs::temp_directory_path() / ("quillory-run-" + std::to_string (getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
            fs::remove_all (root);
            fs::create_directories (root);
            standIns = std::make_unique<RecordingStandIns> (root);
        }

        void TearDown() override
        {
            AppOnVirtualDisplay::TearDown();

            if (standIns != nullptr && standIns->openerPid() > 0)
                kill (standIns->openerPid(), SIGKILL);

            if (! root.empty())
                fs::remove_all (root);
        }

        /** Starts the program; an entry of `environment` wins over the defaults of the same name. */
        void startApp (const std::string& pathVariable = {}, std::vector<std::string> environment = {})
        {
            environment.push_back (pathVariable.empty() ? standIns->pathVariable() : pathVariable);
            environment.push_back ("HOME=" + root.string());
            ASSERT_NO_FATAL_FAILURE (AppOnVirtualDisplay::startApp ({}, environment));
            ASSERT_EQ (windows().size(), 1u) << "more than the main window appeared";
            origin = testsupport::geometryOf (display.connection(), mainWindow);
        }

        /** startApp for a test that has to undo something whatever happens. */
        bool startAppOrFail (const std::string& pathVariable)
        {
            startApp (pathVariable);
            return ! HasFatalFailure();
        }

        fs::path makeSampleFolder (const std::string& name, const std::vector<std::string>& files)
        {
            const auto folder = root / name;
            fs::create_directories (folder);

            for (const auto& file : files)
                writeFile (folder / file, "");

            return folder;
        }

        void xdotool (const std::vector<std::string>& arguments, std::chrono::milliseconds timeout = 10s)
        {
            testsupport::ChildProgram tool ("xdotool", arguments, { "DISPLAY=" + display.name() });
            ASSERT_EQ (tool.waitForExit (timeout), 0) << "xdotool failed";
        }

        void clickAt (Point p)
        {
            xdotool ({ "mousemove", std::to_string (origin.x + p.x), std::to_string (origin.y + p.y), "click", "1" });
            settle();
        }

        void type (const std::string& text)
        {
            xdotool ({ "type", "--delay", "50", text });
            settle();
        }

        void press (const std::string& key)
        {
            xdotool ({ "key", key });
            settle();
        }

        /** Moves the pointer onto a bare part of the panel, so no control shows a hover state. */
        void movePointerOffTheControls()
        {
            xdotool ({ "mousemove", std::to_string (origin.x + 300), std::to_string (origin.y + 210) });
            settle();
        }

        static void settle() { std::this_thread::sleep_for (300ms); }

        /** Gives the program time to do anything further that it would, before a check that
            nothing more happened. */
        void letAppRun (std::chrono::milliseconds duration)
        {
            waitForApp ([]
                        {
                            return false;
                        },
                        duration);
        }

        /** Clicks Browse and waits until the chooser has been asked and the folder label shows
            what it answered, so the next click does not land while the chooser is still open.
            The answer must change the label's text.
        */
        void browse (const std::string& chooser = "zenity")
        {
            const auto callsBefore = standIns->callsOf (chooser).size();
            const auto labelBefore = folderLabelPixels();

            clickAt (browseButton);

            EXPECT_TRUE (waitForApp ([&]
                                     {
                                         return standIns->callsOf (chooser).size() > callsBefore
                                                && folderLabelPixels() != labelBefore;
                                     }))
                << "the folder label did not change after Browse";
        }

        std::vector<unsigned int> folderLabelPixels() const
        {
            const auto pixels = testsupport::captureWindow (display.connection(), mainWindow);
            std::vector<unsigned int> label;

            for (int y = folderLabel.y; y < folderLabel.y + folderLabel.height && y < pixels.height; ++y)
                for (int x = folderLabel.x; x < folderLabel.x + folderLabel.width && x < pixels.width; ++x)
                    label.push_back (pixels.at (x, y));

            return label;
        }

        /** Waits for the message box that a click opened, the second window titled Quillory. */
        testsupport::WindowId waitForMessageBox()
        {
            testsupport::WindowId messageBox = 0;

            waitForApp ([&]
                        {
                            for (auto w : windows())
                                if (w != mainWindow)
                                    messageBox = w;
                            return messageBox != 0;
                        });

            return messageBox;
        }

        /** Closes the message box with Return, as its OK button's shortcut. */
        void closeMessageBox (testsupport::WindowId messageBox)
        {
            const auto box = testsupport::geometryOf (display.connection(), messageBox);
            xdotool ({ "mousemove", std::to_string (box.x + box.width / 2), std::to_string (box.y + 10) });
            closeMessageBoxWithKey (messageBox, "Return");
        }

        void closeMessageBoxWithKey (testsupport::WindowId messageBox, const std::string& key)
        {
            testsupport::focusWindow (display.connection(), messageBox);
            press (key);

            EXPECT_TRUE (waitForApp ([this]
                                     {
                                         return windows().size() == 1;
                                     }))
                << key << " did not close the message box";
        }

        void expectNoPresetAndNothingOpened (const fs::path& folder)
        {
            EXPECT_FALSE (fs::exists (folder / (folder.filename().string() + ".dspreset")));
            EXPECT_TRUE (standIns->callsOf ("xdg-open").empty());
        }

        /** Waits until the stand-in has been called at least once. */
        bool waitForCallsOf (const std::string& program)
        {
            return waitForApp ([&]
                               {
                                   return ! standIns->callsOf (program).empty();
                               });
        }

        /** The program's own threads, read from /proc. */
        int threadsOfApp() const
        {
            const auto task = fs::path ("/proc") / std::to_string (app->processId()) / "task";
            return (int) std::distance (fs::directory_iterator (task), fs::directory_iterator());
        }

        /** The parent of a process and its state letter, read from /proc. */
        static std::pair<int, char> parentAndStateOf (int pid)
        {
            const auto stat = readFile (fs::path ("/proc") / std::to_string (pid) / "stat");
            const auto afterName = stat.rfind (')');

            if (afterName == std::string::npos)
                return { -1, '?' };

            std::istringstream fields (stat.substr (afterName + 1));
            char state = '?';
            int parent = -1;
            fields >> state >> parent;
            return { parent, state };
        }

        int zombieChildrenOfApp() const
        {
            int zombies = 0;

            for (const auto& entry : fs::directory_iterator ("/proc"))
            {
                const auto name = entry.path().filename().string();

                if (name.find_first_not_of ("0123456789") != std::string::npos)
                    continue;

                const auto [parent, state] = parentAndStateOf (std::atoi (name.c_str()));
                zombies += parent == app->processId() && state == 'Z' ? 1 : 0;
            }

            return zombies;
        }

        /** Waits for a window with the title, other than the main window; 0 if none came. */
        testsupport::WindowId waitForWindowTitled (const std::string& title)
        {
            testsupport::WindowId found = 0;

            waitForApp ([&]
                        {
                            for (auto w : testsupport::findTopLevelWindows (display.connection(), title))
                                if (w != mainWindow)
                                    found = w;
                            return found != 0;
                        });

            return found;
        }

        fs::path root;
        std::unique_ptr<RecordingStandIns> standIns;
        testsupport::WindowGeometry origin;
    };

    bool isNear (unsigned int rgb, unsigned int expected, int tolerance)
    {
        for (int shift : { 0, 8, 16 })
        {
            const auto a = (int) ((rgb >> shift) & 0xff);
            const auto b = (int) ((expected >> shift) & 0xff);

            if (std::abs (a - b) > tolerance)
                return false;
        }

        return true;
    }

    /** Where two captures differ, for the failure message. */
    std::string differenceBounds (const testsupport::WindowPixels& a, const testsupport::WindowPixels& b)
    {
        if (a.width != b.width || a.height != b.height)
            return "sizes differ";

        int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;

        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (a.at (x, y) != b.at (x, y))
                    x0 = std::min (x0, x), y0 = std::min (y0, y), x1 = std::max (x1, x), y1 = std::max (y1, y);

        return x1 < 0 ? "none" : "x " + std::to_string (x0) + ".." + std::to_string (x1) + ", y " + std::to_string (y0) + ".." + std::to_string (y1);
    }

    int countPixels (const testsupport::WindowPixels& pixels, int x0, int y0, int x1, int y1, const std::function<bool (unsigned int)>& matches)
    {
        int count = 0;

        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += matches (pixels.at (x, y)) ? 1 : 0;

        return count;
    }
} // namespace

TEST_F (WholeRun, BrowseChooseNoteCreateThenTheFolderOpensAfterTheMessage)
{
    const auto folder = makeSampleFolder ("Piano", { "b.wav", "a.wav" });
    standIns->answerChooserWith ({ folder.string() });
    ASSERT_NO_FATAL_FAILURE (startApp());

    browse();
    ASSERT_EQ (standIns->callsOf ("zenity").size(), 1u);
    EXPECT_EQ (standIns->callsOf ("zenity").front(),
               (std::vector<std::string> { "--file-selection", "--title=Open Folder", "--directory", "--filename=" + root.string() + "/", "--attach=" + std::to_string (mainWindow) }))
        << "zenity was not started in the home folder, over the window";

    clickAt (startKeyValueBox);
    type ("36");
    press ("Return");
    clickAt (createButton);

    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no message after Create";
    EXPECT_EQ (readFile (folder / "Piano.dspreset"), readFile (fs::path (QUILLORY_GOLDEN_DIR) / "Piano-first-note-36.dspreset"));
    EXPECT_TRUE (standIns->callsOf ("xdg-open").empty()) << "the folder opened before the message was closed";

    closeMessageBox (messageBox);

    ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "the folder was not opened";
    letAppRun (500ms);
    EXPECT_EQ (standIns->callsOf ("xdg-open"), (std::vector<std::vector<std::string>> { { folder.string() } }));

    closeAppExpectingStatusZero();
}

TEST_F (WholeRun, CreateWritesTheBytesQuilloryCliWritesForTheSameFolder)
{
    const std::vector<std::string> files { "b.wav", "a.wav", "R&B 'live'.wav", "Fl\xc3\xb6te C4.aif", "\x80"
                                                                                                      "bad.wav" };
    const auto folder = makeSampleFolder ("Kit", files);
    const auto twin = makeSampleFolder ("twin/Kit", files);
    standIns->answerChooserWith ({ folder.string() });
    ASSERT_NO_FATAL_FAILURE (startApp());

    browse();
    clickAt (createButton);

    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no message after Create";
    closeMessageBox (messageBox);
    ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "the folder was not opened";
    closeAppExpectingStatusZero();

    testsupport::ChildProgram cli (QUILLORY_CLI_PATH, { twin.string() }, {});
    ASSERT_EQ (cli.waitForExit (60s), 0) << "quillory-cli failed";

    const auto created = readFile (folder / "Kit.dspreset");
    EXPECT_NE (created.find ("path= \"Fl\xc3\xb6te C4.aif\""), std::string::npos) << "the window's preset lacks a sample";
    EXPECT_EQ (readFile (twin / "Kit.dspreset"), created);
}

TEST_F (WholeRun, WithoutASessionBusItStartsCreatesAndQuitsAndPrintsNothing)
{
    // The screen-reader bridge looks for the session bus and finds none at the address.
    const auto folder = makeSampleFolder ("Piano", { "b.wav", "a.wav" });
    standIns->answerChooserWith ({ folder.string() });
    ASSERT_NO_FATAL_FAILURE (startApp ({}, { "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root / "no-bus-here").string() }));

    browse();
    clickAt (createButton);
    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no message after Create";
    EXPECT_TRUE (fs::exists (folder / "Piano.dspreset"));
    closeMessageBox (messageBox);
    ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "the folder was not opened";

    closeAppExpectingStatusZero();

    // Nothing is printed but what a debug build of JUCE prints of itself: its version, and
    // the X errors it reports on a display without a window manager.
    std::istringstream lines (readFile (errorLog));
    std::string printed;

    for (std::string line; std::getline (lines, line);)
        if (! (QUILLORY_APP_IS_DEBUG_BUILD && (line.rfind ("JUCE v", 0) == 0 || line.rfind ("ERROR: X returned ", 0) == 0)))
            printed += line + "\n";

    EXPECT_EQ (printed, "");
}

struct WarningCase
{
    const char* description;
    std::vector<std::string> chooserAnswers; // "FOLDER" stands for the prepared folder
    int browseClicks;
    std::vector<std::string> folderFiles;
};

std::ostream& operator<< (std::ostream& out, const WarningCase& c) { return out << c.description; }

class WarningRuns : public WholeRun, public testing::WithParamInterface<WarningCase>
{
};

TEST_P (WarningRuns, ShowAWarningAndWriteAndOpenNothing)
{
    const auto folder = makeSampleFolder ("Kit", GetParam().folderFiles);
    std::vector<std::string> answers;

    for (const auto& answer : GetParam().chooserAnswers)
        answers.push_back (answer == "FOLDER" ? folder.string() : answer);

    standIns->answerChooserWith (answers);
    ASSERT_NO_FATAL_FAILURE (startApp());

    for (int i = 0; i < GetParam().browseClicks; ++i)
        browse();

    clickAt (createButton);

    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no warning after Create";
    closeMessageBox (messageBox);

    letAppRun (500ms);
    expectNoPresetAndNothingOpened (folder);
    closeAppExpectingStatusZero();
}

INSTANTIATE_TEST_SUITE_P (WholeRun,
                          WarningRuns,
                          testing::Values (WarningCase { "Create before any Browse", {}, 0, { "a.wav" } },
                                           WarningCase { "Browse, a cancelled Browse, then Create", { "FOLDER", "CANCEL" }, 2, { "a.wav" } },
                                           WarningCase { "a folder without audio files", { "FOLDER" }, 1, { "notes.txt" } }),
                          [] (const testing::TestParamInfo<WarningCase>& info)
                          {
                              return "case" + std::to_string (info.index);
                          });

TEST_F (WholeRun, HelpShowsAMessageAndChangesNothingElse)
{
    ASSERT_NO_FATAL_FAILURE (startApp());
    movePointerOffTheControls();
    const auto before = captureSettledWindow();

    clickAt (helpButton);
    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no help message";
    closeMessageBox (messageBox);
    movePointerOffTheControls();

    // The area the message box covered is repainted once its window has gone.
    waitForApp ([&]
                {
                    return testsupport::captureWindow (display.connection(), mainWindow) == before;
                });

    const auto after = testsupport::captureWindow (display.connection(), mainWindow);
    EXPECT_TRUE (after == before) << "the panel looks different after Help: " << differenceBounds (before, after);
    EXPECT_TRUE (standIns->callsOf ("xdg-open").empty());
    EXPECT_TRUE (standIns->callsOf ("zenity").empty());
    closeAppExpectingStatusZero();
}

TEST_F (WholeRun, LicenseOpensTheLicencePageAndShowsNoWindow)
{
    ASSERT_NO_FATAL_FAILURE (startApp());

    clickAt (licenseButton);

    ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "no browser was asked";
    letAppRun (500ms);
    EXPECT_EQ (standIns->callsOf ("xdg-open"), (std::vector<std::vector<std::string>> { { QUILLORY_LICENCE_ADDRESS } }));
    EXPECT_EQ (windows().size(), 1u);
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
        return isNear (rgb, 0xffffff, 40);
    };
    auto lightBlue = [] (unsigned int rgb)
    {
        return isNear (rgb, 0x00c4ff, 40);
    };

    for (auto p : { Point { 250, 30 }, Point { 300, 75 }, Point { 300, 210 }, Point { 590, 230 }, Point { 5, 5 } })
        EXPECT_EQ (pixels.at (p.x, p.y), 0u) << "at " << p.x << ", " << p.y;

    EXPECT_EQ (countPixels (pixels, 0, 296, 600, 300, notBlack), 0) << "the strip below the last line is not black";
    EXPECT_GT (countPixels (pixels, 13, 9, 344, 39, white), 20) << "no white heading";
    EXPECT_GT (countPixels (pixels, 13, 235, 456, 265, white), 20) << "no white notice";
    EXPECT_GT (countPixels (pixels, 13, 265, 536, 295, lightBlue), 20) << "no light-blue promotional line";
    EXPECT_GT (countPixels (pixels, 370, 8, 594, 58, notBlack), 500) << "no logo";
    EXPECT_EQ (countPixels (pixels, 345, 0, 369, 67, notBlack), 0) << "something left of the logo";
    EXPECT_EQ (countPixels (pixels, 345, 60, 600, 86, notBlack), 0) << "something below the logo";

    EXPECT_EQ (countPixels (pixels, 0, 0, 600, 300, black) + countPixels (pixels, 0, 0, 600, 300, notBlack), 600 * 300);
    closeAppExpectingStatusZero();
}

TEST_F (WholeRun, TheChosenFolderIsUsedExactlyWithBlanksAndALineFeedInItsName)
{
    const auto sibling = makeSampleFolder ("Kit", { "other.wav" });
    const auto folder = makeSampleFolder (" Kit\nB ", { "b.wav", "a.wav" });
    standIns->answerChooserWith ({ folder.string() });
    ASSERT_NO_FATAL_FAILURE (startApp());

    browse();
    clickAt (createButton);

    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no message after Create";
    EXPECT_EQ (readFile (folder / " Kit\nB .dspreset"), readFile (fs::path (QUILLORY_GOLDEN_DIR) / "Piano.dspreset"));
    EXPECT_FALSE (fs::exists (sibling / "Kit.dspreset")) << "the preset went to the folder without the blanks";
    closeMessageBox (messageBox);

    ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "the folder was not opened";
    EXPECT_EQ (standIns->callsOf ("xdg-open"), (std::vector<std::vector<std::string>> { { folder.string() } }));
    closeAppExpectingStatusZero();
}

TEST_F (WholeRun, AFolderWhosePathIsNotUtf8GetsAWarningAndNothingIsWritten)
{
    const auto folder = makeSampleFolder (std::string ("\x80") + "cello", { "a.wav" });
    standIns->answerChooserWith ({ folder.string() });
    ASSERT_NO_FATAL_FAILURE (startApp());

    clickAt (browseButton);
    const auto warning = waitForMessageBox();
    ASSERT_NE (warning, 0u) << "no warning after Browse";
    EXPECT_EQ (standIns->callsOf ("zenity").size(), 1u);
    closeMessageBox (warning);

    // The label went back to "(No folder defined)", so Create only asks for a folder.
    clickAt (createButton);
    const auto noFolder = waitForMessageBox();
    ASSERT_NE (noFolder, 0u) << "no warning after Create";
    closeMessageBox (noFolder);

    letAppRun (500ms);
    EXPECT_EQ (std::distance (fs::directory_iterator (folder), fs::directory_iterator()), 1) << "something was written";
    expectNoPresetAndNothingOpened (folder);
    closeAppExpectingStatusZero();
}

struct ChooserFailure
{
    const char* description;
    const char* answer; // nullptr: no chooser at all
};

std::ostream& operator<< (std::ostream& out, const ChooserFailure& c) { return out << c.description; }

class ChooserFailures : public WholeRun, public testing::WithParamInterface<ChooserFailure>
{
};

TEST_P (ChooserFailures, OfferJuceOwnFolderDialogInstead)
{
    const auto chooserThere = GetParam().answer != nullptr;

    if (chooserThere)
        standIns->answerChooserWith ({ GetParam().answer });
    else
        standIns->removeChooser();

    // The dialog opens in the program's working folder. One holding a name that is not
    // UTF-8 is listed safely (the sanitizer build reports any read past the name's end).
    // JUCE 7.0.5 copied such a name into a buffer sized by its decoding: here 11 bytes for 21.
    std::string overlongPairs;
    for (int i = 0; i < 10; ++i)
        overlongPairs += "\xc0\xa9";
    makeSampleFolder ("x" + overlongPairs, {});
    makeSampleFolder ("Kit", {});
    const auto testsFolder = fs::current_path();
    fs::current_path (root);
    const auto started = startAppOrFail (standIns->pathVariableWithStandInsOnly());
    fs::current_path (testsFolder);
    ASSERT_TRUE (started);

    clickAt (browseButton);
    const auto dialog = waitForWindowTitled ("Open Folder");
    ASSERT_NE (dialog, 0u) << "no folder dialog appeared";
    EXPECT_EQ (standIns->callsOf ("zenity").size(), chooserThere ? 1u : 0u);
    letAppRun (1s);

    testsupport::focusWindow (display.connection(), dialog);
    xdotool ({ "key", "Escape" });
    EXPECT_TRUE (waitForApp ([this]
                             {
                                 return testsupport::findTopLevelWindows (display.connection(), "Open Folder").empty();
                             }))
        << "Escape did not close the folder dialog";

    closeAppExpectingStatusZero();
}

INSTANTIATE_TEST_SUITE_P (WholeRun,
                          ChooserFailures,
                          testing::Values (ChooserFailure { "neither zenity nor kdialog", nullptr },
                                           ChooserFailure { "zenity exits with an error", "ERROR" },
                                           ChooserFailure { "zenity exits 1 as GTK cannot open the display", "FAIL" }),
                          [] (const testing::TestParamInfo<ChooserFailure>& param)
                          {
                              return std::string (param.param.answer == nullptr ? "noChooser" : param.param.answer[0] == 'E' ? "chooserFails"
                                                                                                                             : "chooserFailsLikeCancel");
                          });

TEST_F (WholeRun, StartedWithSigchldIgnoredItStillTakesTheChoosersAnswer)
{
    // Some launchers start programs so; the disposition survives exec.
    const auto folder = makeSampleFolder ("Piano", { "b.wav", "a.wav" });
    standIns->answerChooserWith ({ folder.string() });
    const auto previous = signal (SIGCHLD, SIG_IGN);
    startApp();
    signal (SIGCHLD, previous);
    ASSERT_FALSE (HasFatalFailure());

    browse();
    clickAt (createButton);
    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no message after Create";
    EXPECT_EQ (readFile (folder / "Piano.dspreset"), readFile (fs::path (QUILLORY_GOLDEN_DIR) / "Piano.dspreset"));
    EXPECT_TRUE (testsupport::findTopLevelWindows (display.connection(), "Open Folder").empty()) << "the answer was lost and another dialog opened";
    closeMessageBox (messageBox);
    closeAppExpectingStatusZero();
}

TEST_F (WholeRun, QuitSignalsEndTheProgramWithStatusZero)
{
    for (auto signalNumber : { SIGTERM, SIGINT, SIGHUP })
    {
        ASSERT_NO_FATAL_FAILURE (startApp());

        kill (app->processId(), signalNumber);

        EXPECT_TRUE (waitForApp ([this]
                                 {
                                     return app->hasEnded();
                                 }))
            << "signal " << signalNumber << " did not end the program";
        EXPECT_EQ (app->exitStatus(), 0) << "after signal " << signalNumber;
    }
}

TEST_F (WholeRun, SigtermWhileTheChooserIsOpenEndsAndReapsTheChooser)
{
    standIns->delayChooserAnswers ("30");
    standIns->answerChooserWith ({ root.string() });
    ASSERT_NO_FATAL_FAILURE (startApp());

    clickAt (browseButton);
    ASSERT_TRUE (waitForApp ([this]
                             {
                                 return standIns->chooserPid() > 0;
                             }))
        << "the chooser did not start";
    const auto chooser = standIns->chooserPid();

    kill (app->processId(), SIGTERM);

    EXPECT_TRUE (waitForApp ([this]
                             {
                                 return app->hasEnded();
                             }))
        << "SIGTERM did not end the program";
    EXPECT_EQ (app->exitStatus(), 0);
    EXPECT_NE (kill (chooser, 0), 0) << "the chooser was left running";
}

TEST_F (WholeRun, SigtermAfterCreateKeepsThePresetWholeAndOpensNothing)
{
    const auto folder = makeSampleFolder ("Piano", { "b.wav", "a.wav" });
    standIns->answerChooserWith ({ folder.string() });
    ASSERT_NO_FATAL_FAILURE (startApp());

    browse();
    clickAt (createButton);
    ASSERT_NE (waitForMessageBox(), 0u) << "no message after Create";

    kill (app->processId(), SIGTERM);

    EXPECT_TRUE (waitForApp ([this]
                             {
                                 return app->hasEnded();
                             }))
        << "SIGTERM did not end the program";
    EXPECT_EQ (app->exitStatus(), 0);
    EXPECT_EQ (readFile (folder / "Piano.dspreset"), readFile (fs::path (QUILLORY_GOLDEN_DIR) / "Piano.dspreset"));
    EXPECT_EQ (std::distance (fs::directory_iterator (folder), fs::directory_iterator()), 3) << "a temporary file was left behind";
    EXPECT_TRUE (standIns->callsOf ("xdg-open").empty()) << "the folder was opened on the way out";
}

TEST_F (WholeRun, LicenseClicksLeaveNoZombie)
{
    ASSERT_NO_FATAL_FAILURE (startApp());

    for (int i = 0; i < 3; ++i)
        clickAt (licenseButton);

    ASSERT_TRUE (waitForApp ([this]
                             {
                                 return standIns->callsOf ("xdg-open").size() == 3;
                             }))
        << "the browser was not asked three times";

    // Each launch waits for a short-lived child of its own, which a busy machine can leave
    // a zombie for a moment: one reaped late is fine, one never reaped is the fault.
    const auto zombiesAtFirst = zombieChildrenOfApp();
    const auto allReaped = waitForApp ([this]
                                       {
                                           return zombieChildrenOfApp() == 0;
                                       },
                                       5s);
    EXPECT_TRUE (allReaped) << zombieChildrenOfApp() << " of " << zombiesAtFirst << " zombie children were never reaped";
    letAppRun (500ms);
    EXPECT_EQ (zombieChildrenOfApp(), 0) << "a zombie came after the children were reaped";
    closeAppExpectingStatusZero();
}

TEST_F (WholeRun, TwoPressesQueuedWhileTheProgramIsStoppedRunOneAction)
{
    ASSERT_NO_FATAL_FAILURE (startApp());

    // Help is the sixth stop of the keyboard order.
    testsupport::focusWindow (display.connection(), mainWindow);
    for (int i = 0; i < 6; ++i)
        press ("Tab");

    kill (app->processId(), SIGSTOP);
    xdotool ({ "key", "space", "space" });
    kill (app->processId(), SIGCONT);

    const auto help = waitForMessageBox();
    ASSERT_NE (help, 0u) << "Help showed no message";
    letAppRun (1s);
    EXPECT_EQ (windows().size(), 2u) << "the second press opened a message inside the first";

    closeMessageBoxWithKey (help, "Return");
    letAppRun (1s);
    EXPECT_EQ (windows().size(), 1u) << "the second press ran after the first";
    closeAppExpectingStatusZero();
}

namespace
{
    /** The Debian zenity itself, as the user's desktop runs it. */
    class RealZenity : public WholeRun
    {
    protected:
        void SetUp() override
        {
            WholeRun::SetUp();

            if (IsSkipped())
                return;

            if (! fs::exists ("/usr/bin/zenity"))
                GTEST_SKIP() << "zenity is not installed";

            standIns->removeChooser();
        }

        /** Starts the program in the C locale, as minimal sessions do, with the machine's
            zenity on PATH and HOME where the dialog's Home entry is to lead. */
        void startAppInCLocale (const fs::path& home)
        {
            ASSERT_NO_FATAL_FAILURE (startApp ("PATH=" + (root / "bin").string() + ":/usr/bin:/bin",
                                               { "LANG=C", "LC_ALL=C", "HOME=" + home.string(), "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1" }));
        }

        /** Opens zenity's dialog from Browse, at a known place and size, and leaves its
            Recent view for the Home folder. */
        testsupport::WindowId openDialogAtHome()
        {
            clickAt (browseButton);
            const auto dialog = waitForWindowTitled ("Open Folder");

            if (dialog == 0)
                return 0;

            const auto id = std::to_string (dialog);
            xdotool ({ "windowmove", id, "0", "0" });
            xdotool ({ "windowsize", id, std::to_string (dialogSize.x), std::to_string (dialogSize.y) });
            const auto recent = waitForDrawnDialog (dialog, "opening");
            xdotool ({ "mousemove", std::to_string (homeEntry.x), std::to_string (homeEntry.y), "click", "1" });
            waitForDrawnDialog (dialog, "the click on Home", recent);
            return dialog;
        }

        /** Waits until the dialog shows a picture, other than the one given, that stays the
            same for half a second, and returns it; `after` names what it waits on, for the
            failure message. GTK 4 draws a dialog a while after mapping it (black until then),
            and a view after a click, each in its own time.
        */
        testsupport::WindowPixels waitForDrawnDialog (testsupport::WindowId dialog, const char* after, const testsupport::WindowPixels& before = {})
        {
            testsupport::WindowPixels last;
            auto sameSince = std::chrono::steady_clock::now();

            const auto drawn = testsupport::waitUntil ([&]
                                                       {
                                                           auto now = testsupport::captureWindow (display.connection(), dialog);
                                                           const bool painted = std::any_of (now.rgb.begin(), now.rgb.end(), [] (unsigned int p)
                                                                                             {
                                                                                                 return p != 0;
                                                                                             });

                                                           if (! painted || now == before || ! (now == last))
                                                           {
                                                               last = std::move (now);
                                                               sameSince = std::chrono::steady_clock::now();
                                                               return false;
                                                           }

                                                           return std::chrono::steady_clock::now() - sameSince >= 500ms;
                                                       },
                                                       30s);

            EXPECT_TRUE (drawn) << "zenity's dialog was not drawn, or did not change, within 30 s after " << after;
            return last;
        }

        void clickOk()
        {
            xdotool ({ "mousemove", std::to_string (dialogSize.x - 50), std::to_string (dialogSize.y - 24), "click", "1" });
        }

        static constexpr Point dialogSize { 900, 600 };
        static constexpr Point homeEntry { 57, 59 };
        static constexpr Point firstRow { 300, 85 };
    };
} // namespace

TEST_F (RealZenity, ATypedPathWithAnUmlautComesBackExactlyInTheCLocale)
{
    const auto folder = makeSampleFolder ("Kl\xc3\xa4nge", { "a.wav" });
    ASSERT_NO_FATAL_FAILURE (startAppInCLocale (root));

    const auto dialog = openDialogAtHome();
    ASSERT_NE (dialog, 0u) << "zenity's dialog did not appear";
    testsupport::focusWindow (display.connection(), dialog);
    const auto home = testsupport::captureWindow (display.connection(), dialog);
    xdotool ({ "key", "ctrl+l" });
    const auto locationField = waitForDrawnDialog (dialog, "ctrl+L", home);
    // GTK 4 fills the field with the folder shown: the path typed replaces all of it, slowly,
    // so that the field's completion keeps up with the keys.
    xdotool ({ "key", "ctrl+a" });
    xdotool ({ "type", "--delay", "200", folder.string() }, 60s);
    waitForDrawnDialog (dialog, "typing the path", locationField);
    // What GTK 4's completion left after the typed path goes.
    xdotool ({ "key", "shift+End", "Delete" });
    waitForDrawnDialog (dialog, "deleting the completion");
    xdotool ({ "key", "Return" });

    const auto dialogClosed = [this]
    {
        return testsupport::findTopLevelWindows (display.connection(), "Open Folder").empty();
    };

    // On a busy machine GTK 4's dialog has been seen to stay open after Return, most likely
    // as its completion came after it was deleted and ended the folder's name with a slash,
    // so that Return opened the folder instead of choosing it: a second Return chooses the
    // folder shown. What comes back is checked below, exactly, either way.
    if (! waitForApp (dialogClosed, 10s))
    {
        testsupport::focusWindow (display.connection(), dialog);
        xdotool ({ "key", "Return" });
    }

    ASSERT_TRUE (waitForApp (dialogClosed, 20s)) << "zenity's dialog did not close";
    letAppRun (500ms);

    clickAt (createButton);
    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no message after Create";
    EXPECT_TRUE (fs::exists (folder / "Kl\xc3\xa4nge.dspreset")) << "the preset was not written into the chosen folder";
    closeMessageBox (messageBox);
    closeAppExpectingStatusZero();
}

TEST_F (RealZenity, AFolderWhoseNameIsNotUtf8GetsTheWarningAndNoSecondDialog)
{
    const auto home = root / "samples";
    const auto folder = home / (std::string ("\x80") + "cello");
    fs::create_directories (folder);
    ASSERT_NO_FATAL_FAILURE (startAppInCLocale (home));

    const auto dialog = openDialogAtHome();
    ASSERT_NE (dialog, 0u) << "zenity's dialog did not appear";
    const auto nothingChosen = testsupport::captureWindow (display.connection(), dialog);
    xdotool ({ "mousemove", std::to_string (firstRow.x), std::to_string (firstRow.y), "click", "1" });
    waitForDrawnDialog (dialog, "the click on the first row", nothingChosen);
    clickOk();

    const auto warning = waitForMessageBox();
    ASSERT_NE (warning, 0u) << "no warning after zenity answered";
    EXPECT_TRUE (testsupport::findTopLevelWindows (display.connection(), "Open Folder").empty()) << "a second folder dialog opened";
    closeMessageBox (warning);

    letAppRun (500ms);
    EXPECT_EQ (windows().size(), 1u);
    EXPECT_TRUE (std::filesystem::is_empty (folder)) << "something was written";
    closeAppExpectingStatusZero();
}

TEST_F (WholeRun, AFileManagerThatStaysOpenLeavesNoThreadOrChildAndQuittingIsImmediate)
{
    const auto folder = makeSampleFolder ("Piano", { "a.wav" });
    standIns->answerChooserWith ({ folder.string() });
    standIns->makeOpenerStayRunning();
    ASSERT_NO_FATAL_FAILURE (startApp());

    browse();
    letAppRun (300ms);
    const auto threadsBefore = threadsOfApp();

    clickAt (createButton);
    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no message after Create";
    closeMessageBox (messageBox);

    ASSERT_TRUE (waitForApp ([this]
                             {
                                 return standIns->openerPid() > 0;
                             }))
        << "xdg-open did not start";
    letAppRun (500ms);

    EXPECT_NE (parentAndStateOf (standIns->openerPid()).first, app->processId()) << "xdg-open is still a child of the program";

    // The launch's own short-lived thread and child can end a moment late on a busy machine:
    // one that ends late is fine, one left behind is the fault.
    EXPECT_TRUE (waitForApp ([&]
                             {
                                 return threadsOfApp() == threadsBefore;
                             },
                             5s))
        << "a thread was left behind: " << threadsOfApp() << " threads, " << threadsBefore << " before";
    EXPECT_TRUE (waitForApp ([this]
                             {
                                 return zombieChildrenOfApp() == 0;
                             },
                             5s))
        << zombieChildrenOfApp() << " zombie children were never reaped";

    const auto closing = std::chrono::steady_clock::now();
    closeAppExpectingStatusZero();
    EXPECT_LT (std::chrono::steady_clock::now() - closing, 5s) << "quitting waited for the file manager";
}

TEST_F (WholeRun, WithoutZenityKdialogIsTheChooserAndItsLogLinesChangeNothing)
{
    // KDE's dialog writes its log lines on every run: a cancel stays a cancel, and a choice
    // comes back exactly.
    const auto folder = makeSampleFolder (" Kl\xc3\xa4nge ", { "a.wav" });
    standIns->replaceZenityWithKdialog();
    standIns->makeChooserChatter (testsupport::plasmaDialogStartChatter() + testsupport::plasmaDialogChoiceChatter (folder.string()));
    standIns->answerChooserWith ({ "CANCEL", folder.string() });
    ASSERT_NO_FATAL_FAILURE (startApp (standIns->pathVariableWithStandInsOnly()));

    clickAt (browseButton);
    ASSERT_TRUE (waitForApp ([this]
                             {
                                 return standIns->callsOf ("kdialog").size() == 1;
                             }));
    letAppRun (1s);
    EXPECT_TRUE (testsupport::findTopLevelWindows (display.connection(), "Open Folder").empty()) << "a second folder dialog opened after Cancel";

    browse ("kdialog");

    const auto calls = standIns->callsOf ("kdialog");
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[1], (std::vector<std::string> { "--title=Open Folder", "--attach", std::to_string (mainWindow), "--getexistingdirectory", root.string() }));

    clickAt (createButton);
    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no message after Create";
    EXPECT_TRUE (fs::exists (folder / " Kl\xc3\xa4nge .dspreset"));
    closeMessageBox (messageBox);
    closeAppExpectingStatusZero();
}

TEST_F (WholeRun, WhileTheChooserIsOpenThePanelTakesNoClicks)
{
    const auto folder = makeSampleFolder ("Piano", { "a.wav" });
    standIns->delayChooserAnswers ("3");
    standIns->answerChooserWith ({ folder.string() });
    ASSERT_NO_FATAL_FAILURE (startApp());

    clickAt (browseButton);
    ASSERT_TRUE (waitForApp ([this]
                             {
                                 return ! standIns->callsOf ("zenity").empty();
                             }));
    clickAt (createButton);
    clickAt (helpButton);
    letAppRun (1s);
    EXPECT_EQ (windows().size(), 1u) << "a click reached the panel while the chooser was open";

    // Once the chooser has answered, the panel works as before.
    EXPECT_TRUE (waitForApp ([this]
                             {
                                 return fs::exists (root / "taken-answer");
                             }));
    letAppRun (500ms);
    clickAt (createButton);
    const auto messageBox = waitForMessageBox();
    ASSERT_NE (messageBox, 0u) << "no message after Create";
    EXPECT_TRUE (fs::exists (folder / "Piano.dspreset"));
    closeMessageBox (messageBox);
    closeAppExpectingStatusZero();
}

namespace
{
    const fs::path mouseRunGolden = QUILLORY_MOUSE_RUN_GOLDEN;

    /** A picture as 0xRRGGBB pixels, read with ImageMagick. */
    testsupport::WindowPixels readPicture (const fs::path& png)
    {
        testsupport::WindowPixels picture;
        const auto command = "convert '" + png.string() + "' -depth 8 rgb:- 2>/dev/null";
        auto* pipe = popen (command.c_str(), "r");

        if (pipe == nullptr)
            return picture;

        std::vector<unsigned char> bytes;
        unsigned char buffer[65536];

        for (size_t n; (n = fread (buffer, 1, sizeof (buffer), pipe)) > 0;)
            bytes.insert (bytes.end(), buffer, buffer + n);

        pclose (pipe);
        picture.width = 600;
        picture.height = (int) (bytes.size() / 3 / 600);

        for (size_t i = 0; i + 2 < bytes.size(); i += 3)
            picture.rgb.push_back ((unsigned int) (bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]));

        return picture;
    }

    void writePicture (const testsupport::WindowPixels& picture, const fs::path& png)
    {
        const auto command = "convert -size " + std::to_string (picture.width) + "x" + std::to_string (picture.height)
                             + " -depth 8 rgb:- '" + png.string() + "'";
        auto* pipe = popen (command.c_str(), "w");
        ASSERT_NE (pipe, nullptr);

        for (auto rgb : picture.rgb)
        {
            const unsigned char pixel[] = { (unsigned char) (rgb >> 16), (unsigned char) (rgb >> 8), (unsigned char) rgb };
            fwrite (pixel, 1, 3, pipe);
        }

        ASSERT_EQ (pclose (pipe), 0);
    }
} // namespace

// The golden picture was taken of the panel before keyboard focus was ever drawn; set
// QUILLORY_WRITE_GOLDEN=1 to take it anew.
TEST_F (WholeRun, AMouseOnlyRunLeavesThePanelLookingExactlyAsItAlwaysHas)
{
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
        xdotool ({ "mousemove", std::to_string (box.x + box.width / 2), std::to_string (box.y + box.height - 38), "click", "1" });
        ASSERT_TRUE (waitForApp ([this]
                                 {
                                     return windows().size() == 1;
                                 }))
            << "OK did not close the message";
    }

    movePointerOffTheControls();
    const auto pixels = captureSettledWindow();

    if (std::getenv ("QUILLORY_WRITE_GOLDEN") != nullptr)
        writePicture (pixels, mouseRunGolden);

    const auto golden = readPicture (mouseRunGolden);
    EXPECT_TRUE (pixels == golden) << "the panel differs from " << mouseRunGolden << ": " << differenceBounds (golden, pixels);
    closeAppExpectingStatusZero();
}

namespace
{
    struct OutlineSpot
    {
        const char* control;
        Point ring; // a pixel of the focus outline's left edge
    };

    // Just left of each control's left edge, half way down.
    constexpr OutlineSpot outlineSpots[] = {
        { "Browse", { 7, 98 } },
        { "selector", { 7, 136 } },
        { "Create", { 7, 173 } },
        { "Download", { 391, 135 } },
        { "License", { 399, 168 } },
        { "Help", { 503, 168 } },
        { "home page", { 7, 280 } },
    };

    class KeyboardRun : public WholeRun
    {
    protected:
        /** The control the focus outline is drawn round, "none", "several" or "no picture". */
        std::string outlinedControl()
        {
            const auto pixels = captureSettledWindow();
            std::string found = "none";

            // A window that is not viewable at that moment gives no picture.
            if (pixels.width < 600 || pixels.height < 300)
                return "no picture";

            for (const auto& spot : outlineSpots)
                if (isNear (pixels.at (spot.ring.x, spot.ring.y), 0x00c4ff, 8))
                    found = found == "none" ? spot.control : "several";

            return found;
        }

        /** Where a desktop gives the focus back once a dialog of the program's has gone. */
        void focusMainWindow()
        {
            testsupport::focusWindow (display.connection(), mainWindow);
            settle();
        }
    };
} // namespace

TEST_F (KeyboardRun, BrowseChooseNoteCreateAndHelpWithTheKeyboardAlone)
{
    const auto folder = makeSampleFolder ("Piano", { "b.wav", "a.wav" });
    standIns->answerChooserWith ({ folder.string() });
    ASSERT_NO_FATAL_FAILURE (startApp());
    focusMainWindow();
    EXPECT_EQ (outlinedControl(), "none");

    press ("Tab");
    EXPECT_EQ (outlinedControl(), "Browse");
    const auto labelBefore = folderLabelPixels();
    press ("Return");
    EXPECT_TRUE (waitForApp ([&]
                             {
                                 return standIns->callsOf ("zenity").size() == 1 && folderLabelPixels() != labelBefore;
                             }))
        << "Return on Browse did not run the chooser";
    focusMainWindow();
    EXPECT_EQ (outlinedControl(), "Browse") << "the focus did not return to Browse";

    press ("Tab");
    EXPECT_EQ (outlinedControl(), "selector");
    type ("36");
    press ("Return");
    EXPECT_EQ (outlinedControl(), "selector");

    press ("Tab");
    EXPECT_EQ (outlinedControl(), "Create");
    press ("Return");
    const auto created = waitForMessageBox();
    ASSERT_NE (created, 0u) << "no message after Create";
    EXPECT_EQ (readFile (folder / "Piano.dspreset"), readFile (fs::path (QUILLORY_GOLDEN_DIR) / "Piano-first-note-36.dspreset"));
    closeMessageBoxWithKey (created, "Return");

    ASSERT_TRUE (waitForCallsOf ("xdg-open")) << "the folder was not opened";
    letAppRun (500ms);
    EXPECT_EQ (standIns->callsOf ("xdg-open"), (std::vector<std::vector<std::string>> { { folder.string() } }));
    focusMainWindow();
    EXPECT_EQ (outlinedControl(), "Create") << "the focus did not return to Create";

    for (auto* next : { "Download", "License", "Help" })
    {
        press ("Tab");
        EXPECT_EQ (outlinedControl(), next);
    }

    press ("space");
    const auto help = waitForMessageBox();
    ASSERT_NE (help, 0u) << "Space on Help showed no message";
    closeMessageBoxWithKey (help, "Escape");
    focusMainWindow();
    EXPECT_EQ (outlinedControl(), "Help");

    press ("Tab");
    EXPECT_EQ (outlinedControl(), "home page");
    closeAppExpectingStatusZero();
}

namespace
{
    /** Who gives the main window the keyboard focus back once a message box has gone. */
    enum class FocusGiver
    {
        test, // a bare display: the test, as a desktop would
        openbox // the window manager
    };

    std::ostream& operator<< (std::ostream& out, FocusGiver giver) { return out << (giver == FocusGiver::test ? "bare display" : "openbox"); }

    /** A keyboard run that waits for each outcome rather than pausing after each key. */
    class MessageBoxFocusRun : public KeyboardRun, public testing::WithParamInterface<FocusGiver>
    {
    protected:
        void SetUp() override
        {
            KeyboardRun::SetUp();

            if (IsSkipped() || GetParam() != FocusGiver::openbox)
                return;

            if (! fs::exists ("/usr/bin/openbox"))
                GTEST_SKIP() << "openbox is not installed";

            windowManager = std::make_unique<testsupport::WindowManager> (testsupport::WindowManager::Kind::openbox, display, root.string());
            ASSERT_TRUE (windowManager->isRunning()) << "openbox did not take the display";
        }

        void TearDown() override
        {
            KeyboardRun::TearDown();
            windowManager.reset();
        }

        void key (const std::string& name) { xdotool ({ "key", name }); }

        void keys (const std::string& name, int times)
        {
            for (int i = 0; i < times; ++i)
                key (name);
        }

        /** The outlined control once it is the one expected, or at the end of the wait. */
        std::string outlineAfterWaitingFor (const std::string& control)
        {
            std::string outlined;
            waitForApp ([&]
                        {
                            return (outlined = outlinedControl()) == control;
                        });
            return outlined;
        }

        bool hasInputFocus (testsupport::WindowId window)
        {
            return waitForApp ([&]
                               {
                                   return testsupport::inputFocusOf (display.connection()) == window;
                               });
        }

        /** Presses Space on the focused control, which opens a message box, and closes the
            box with the key once it has the keyboard focus; then the main window gets the
            focus back.
        */
        void openAndCloseMessageBox (const std::string& closingKey)
        {
            key ("space");
            const auto box = waitForMessageBox();
            ASSERT_NE (box, 0u) << "no message box" << (app->hasEnded() ? ": the program has ended" : "");

            if (GetParam() == FocusGiver::test)
                testsupport::focusWindow (display.connection(), box);

            ASSERT_TRUE (hasInputFocus (box)) << "the message box did not get the keyboard focus";
            key (closingKey);
            ASSERT_TRUE (waitForApp ([this]
                                     {
                                         return windows().size() == 1;
                                     }))
                << closingKey << " did not close the message box";

            if (GetParam() == FocusGiver::test)
                testsupport::focusWindow (display.connection(), mainWindow);

            ASSERT_TRUE (hasInputFocus (mainWindow)) << "the main window did not get the keyboard focus back";
        }

        /** Presses Space on Browse and waits until the program has reaped the chooser: the
            chooser's run is over then, and a key goes to the window again.
        */
        void browseByKeyboard()
        {
            const auto callsBefore = standIns->callsOf ("zenity").size();
            const auto chooserBefore = standIns->chooserPid();
            key ("space");

            // The stand-in runs in a session of its own, which a loaded machine's scheduler can
            // leave waiting for many seconds.
            constexpr auto chooserDeadline = std::chrono::seconds (60);
            ASSERT_TRUE (waitForApp ([&]
                                     {
                                         return standIns->callsOf ("zenity").size() > callsBefore && standIns->chooserPid() > 0 && standIns->chooserPid() != chooserBefore;
                                     },
                                     chooserDeadline))
                << "Space on Browse ran no chooser";

            const auto chooser = standIns->chooserPid();
            ASSERT_TRUE (waitForApp ([&]
                                     {
                                         return kill (chooser, 0) != 0;
                                     },
                                     chooserDeadline))
                << "the chooser was not reaped";
        }

        std::unique_ptr<testsupport::WindowManager> windowManager;
    };
} // namespace

// Each box takes the keyboard focus from the window, which gets it back once the box has
// gone; the control that opened the box must have it then, also when the box before was
// opened by another control. The next key starts from there, so a focus put back late on
// another control is caught too.
TEST_P (MessageBoxFocusRun, TheFocusReturnsToTheControlThatOpenedEachMessageBoxRoundAfterRound)
{
    const auto folder = makeSampleFolder ("Piano", { "a.wav" });
    constexpr int rounds = 10;
    std::vector<std::string> answers;

    for (int round = 0; round < rounds; ++round)
    {
        answers.push_back ("CANCEL");
        answers.push_back (folder.string());
    }

    standIns->answerChooserWith (answers);
    ASSERT_NO_FATAL_FAILURE (startApp());

    if (GetParam() == FocusGiver::test)
        testsupport::focusWindow (display.connection(), mainWindow);

    ASSERT_TRUE (hasInputFocus (mainWindow));
    key ("Tab");
    ASSERT_EQ (outlineAfterWaitingFor ("Browse"), "Browse");

    for (int round = 1; round <= rounds; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));

        // No folder: Create warns.
        ASSERT_NO_FATAL_FAILURE (browseByKeyboard());
        ASSERT_EQ (outlineAfterWaitingFor ("Browse"), "Browse");
        keys ("Tab", 2);
        ASSERT_EQ (outlineAfterWaitingFor ("Create"), "Create");
        ASSERT_NO_FATAL_FAILURE (openAndCloseMessageBox ("Return"));
        ASSERT_EQ (outlineAfterWaitingFor ("Create"), "Create") << "after the warning";
        keys ("Tab", 3);
        ASSERT_EQ (outlineAfterWaitingFor ("Help"), "Help") << "Tab did not start from Create";
        ASSERT_NO_FATAL_FAILURE (openAndCloseMessageBox ("Escape"));
        ASSERT_EQ (outlineAfterWaitingFor ("Help"), "Help") << "after the help";
        keys ("shift+Tab", 5);
        ASSERT_EQ (outlineAfterWaitingFor ("Browse"), "Browse") << "Shift+Tab did not start from Help";

        // A folder: Create writes the preset and tells so.
        const auto opened = standIns->callsOf ("xdg-open").size();
        ASSERT_NO_FATAL_FAILURE (browseByKeyboard());
        ASSERT_EQ (outlineAfterWaitingFor ("Browse"), "Browse");
        keys ("Tab", 2);
        ASSERT_EQ (outlineAfterWaitingFor ("Create"), "Create");
        ASSERT_NO_FATAL_FAILURE (openAndCloseMessageBox ("Return"));
        ASSERT_TRUE (waitForApp ([&]
                                 {
                                     return standIns->callsOf ("xdg-open").size() > opened;
                                 }))
            << "no preset was made";
        ASSERT_EQ (outlineAfterWaitingFor ("Create"), "Create") << "after the result";
        keys ("Tab", 3);
        ASSERT_EQ (outlineAfterWaitingFor ("Help"), "Help") << "Tab did not start from Create";
        ASSERT_NO_FATAL_FAILURE (openAndCloseMessageBox ("Return"));
        ASSERT_EQ (outlineAfterWaitingFor ("Help"), "Help") << "after the help";
        keys ("shift+Tab", 5);
        ASSERT_EQ (outlineAfterWaitingFor ("Browse"), "Browse") << "Shift+Tab did not start from Help";
    }

    closeAppExpectingStatusZero();
}

INSTANTIATE_TEST_SUITE_P (KeyboardRun, MessageBoxFocusRun, testing::Values (FocusGiver::test, FocusGiver::openbox), [] (const testing::TestParamInfo<FocusGiver>& info)
                          {
                              return info.param == FocusGiver::test ? "BareDisplay" : "Openbox";
                          });
