// The whole-run fixture's stand-ins, and its ways of driving and watching the program.

#include "WholeRunFixture.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace wholerun
{
    namespace
    {
        // A part ends at its NUL, so text after the last NUL is dropped: "a\0b\0" gives "a" and
        // "b", and empty text gives no parts. A lone NUL gives one empty string, which is what
        // recordCall() leaves for a call without arguments.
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

        // A rectangle in pixels, counted from the top left corner of the captured window.
        struct Area
        {
            int x, y, width, height;
        };

        // Covers x from 151 to 583 and y from 86 to 109. browse() compares this area before and
        // after the click, so it has to follow the label if the layout moves.
        constexpr Area folderLabel { 151, 86, 433, 24 };
    } // namespace

    // Replaces whatever the file held. The stream is a temporary, so the file is closed when the
    // statement ends and a script can be started straight after.
    void writeFile (const fs::path& path, const std::string& content)
    {
        std::ofstream (path, std::ios::binary) << content;
    }

    // Compares the three low bytes one by one and ignores the bits above them. The tolerance is
    // inclusive: 0x102030 and 0x122030 are near at a tolerance of 2, but not at 1.
    bool isNear (unsigned int rgb, unsigned int expected, int tolerance)
    {
        for (int shift : { 0, 8, 16 })
        {
            // Signed values are needed here, since an unsigned difference would wrap round instead
            // of going below zero.
            const auto a = (int) ((rgb >> shift) & 0xff);
            const auto b = (int) ((expected >> shift) & 0xff);

            if (std::abs (a - b) > tolerance)
                return false;
        }

        return true;
    }

    //==============================================================================
    RecordingStandIns::RecordingStandIns (const fs::path& root)
        : root (root), bin (root / "bin"), calls (root / "calls"), answers (root / "chooser-answers"), openerPidFile (root / "xdg-open.pid")
    {
        fs::create_directories (bin);
        // Has to exist before callsOf() lists it, even when no program has been called yet.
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

        // This one records its call and ends at once; makeOpenerStayRunning() puts a lasting one
        // in its place.
        writeScript ("xdg-open", recordCall());
    }

    // The answer's kind travels in the file's extension, and its place in the queue in the number:
    // "CANCEL" and then "/x" become 001.cancel and 002.path. Numbers start at 001 again on each
    // call, so give all the answers in one call; a second call mixes its files with those not yet
    // taken.
    void RecordingStandIns::answerChooserWith (const std::vector<std::string>& answersInOrder)
    {
        int number = 0;

        for (const auto& answer : answersInOrder)
        {
            char name[16];
            std::snprintf (name, sizeof (name), "%03d", ++number);
            const auto kind = answer == "CANCEL" ? ".cancel" : answer == "ERROR" ? ".error"
                                                           : answer == "FAIL"    ? ".fail"
                                                                                 : ".path";
            // Only a path has content, as the script exits before printing for the other kinds.
            // The std::string makes this a comparison of text; two plain char pointers would be
            // compared by address.
            writeFile (answers / (std::string (name) + kind), kind == std::string (".path") ? answer : "");
        }
    }

    // Call this before the program opens anything, since it rewrites the script. exec keeps the
    // shell's process id, so the recorded id is that of the sleep itself. The id is moved into
    // place whole, so openerPid() never reads a part of it.
    void RecordingStandIns::makeOpenerStayRunning()
    {
        const auto pidFile = openerPidFile.string();
        writeScript ("xdg-open",
                     recordCall()
                         + "echo $$ > \"" + pidFile + ".part\" && /bin/mv \"" + pidFile + ".part\" \"" + pidFile + "\"\n"
                         + "exec /bin/sleep 30\n");
    }

    // Returns 0 until a chooser has run. The file stays afterwards, so the id may belong to a
    // chooser that has already ended.
    int RecordingStandIns::chooserPid() const
    {
        const auto file = root / "chooser.pid";
        return fs::exists (file) ? std::atoi (readWholeFile (file).c_str()) : 0;
    }

    // Returns 0 as long as no lasting opener has started; the plain xdg-open script writes no id.
    int RecordingStandIns::openerPid() const
    {
        return fs::exists (openerPidFile) ? std::atoi (readWholeFile (openerPidFile).c_str()) : 0;
    }

    std::vector<std::vector<std::string>> RecordingStandIns::callsOf (const std::string& program) const
    {
        std::vector<fs::path> found;

        for (const auto& entry : fs::directory_iterator (calls))
        {
            const auto name = entry.path().filename().string();

            // The dot after the name keeps a program whose name merely begins the same from
            // matching. Records still being written end in .part and are left out.
            if (name.rfind (program + ".", 0) == 0 && entry.path().extension() != ".part")
                found.push_back (entry.path());
        }

        // A directory is listed in no particular order; sorting by name restores the order of the
        // calls.
        std::sort (found.begin(), found.end());
        std::vector<std::vector<std::string>> result;

        for (const auto& path : found)
            result.push_back (splitAtNul (readWholeFile (path)));

        return result;
    }

    std::string RecordingStandIns::pathVariable() const
    {
        const auto* existing = std::getenv ("PATH");
        return "PATH=" + bin.string() + ":" + (existing != nullptr ? existing : "/usr/bin:/bin");
    }

    // Calls are filed under the name the script was started by, numbered by the nanosecond
    // clock so they sort in the order they were made, and each record is written aside
    // first so that a reader never sees half of one.
    std::string RecordingStandIns::recordCall() const
    {
        // printf repeats its format for each argument, so spaces and line feeds within an argument
        // survive for splitAtNul(). The tools are named by full path because the program may run
        // with a PATH that does not hold them.
        return "call=\"" + calls.string() + "/$(/usr/bin/basename \"$0\").$(/bin/date +%s%N)\"\n"
               + "printf '%s\\0' \"$@\" > \"$call.part\" && /bin/mv \"$call.part\" \"$call\"\n";
    }

    void RecordingStandIns::writeScript (const std::string& name, const std::string& body)
    {
        const auto script = bin / name;
        writeFile (script, "#!/bin/sh\n" + body);
        // A newly written file is not executable, and a PATH lookup would pass it over.
        fs::permissions (script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }

    //==============================================================================
    void WholeRun::SetUp()
    {
        AppOnVirtualDisplay::SetUp();

        if (IsSkipped())
            return;

        root = fs::temp_directory_path() / ("quillory-run-" + std::to_string (getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would bring old calls and answers
        // into this test.
        fs::remove_all (root);
        // The name of a parameterized test holds a slash, so root can be two levels deep, and both
        // are made here.
        fs::create_directories (root);
        standIns = std::make_unique<RecordingStandIns> (root);
    }

    void WholeRun::TearDown()
    {
        AppOnVirtualDisplay::TearDown();

        // The lasting opener is not ended by the program's own exit. It has to be killed before
        // root goes, because its id is read from a file in there.
        if (standIns != nullptr && standIns->openerPid() > 0)
            kill (standIns->openerPid(), SIGKILL);

        if (! root.empty())
            fs::remove_all (root);
    }

    void WholeRun::startApp (const std::string& pathVariable, std::vector<std::string> environment)
    {
        environment.push_back (pathVariable.empty() ? standIns->pathVariable() : pathVariable);
        environment.push_back ("HOME=" + root.string());
        ASSERT_NO_FATAL_FAILURE (AppOnVirtualDisplay::startApp ({}, environment));
        ASSERT_EQ (windows().size(), 1u) << "more than the main window appeared";
        // Read once: clicks are placed from this position, so they would miss if the window moved
        // later.
        origin = testsupport::geometryOf (display.connection(), mainWindow);
    }

    // For a caller that must do something before it gives up, such as restoring the working
    // folder. An earlier fatal failure in the same test also makes this false.
    bool WholeRun::startAppOrFail (const std::string& pathVariable)
    {
        startApp (pathVariable);
        return ! HasFatalFailure();
    }

    // The files are created empty, and a folder that already exists is kept.
    fs::path WholeRun::makeSampleFolder (const std::string& name, const std::vector<std::string>& files)
    {
        const auto folder = root / name;
        fs::create_directories (folder);

        for (const auto& file : files)
            writeFile (folder / file, "");

        return folder;
    }

    // A failure here ends only this function; the caller goes on with its next step.
    void WholeRun::xdotool (const std::vector<std::string>& arguments, std::chrono::milliseconds timeout)
    {
        testsupport::ChildProgram tool ("xdotool", arguments, { "DISPLAY=" + display.name() });
        ASSERT_EQ (tool.waitForExit (timeout), 0) << "xdotool failed";
    }

    // The point is relative to the window: with the origin at (100, 50), a point of (20, 30) is
    // clicked at (120, 80) on the screen.
    void WholeRun::clickAt (Point p)
    {
        xdotool ({ "mousemove", std::to_string (origin.x + p.x), std::to_string (origin.y + p.y), "click", "1" });
        settle();
    }

    void WholeRun::type (const std::string& text)
    {
        xdotool ({ "type", "--delay", "50", text });
        settle();
    }

    void WholeRun::press (const std::string& key)
    {
        xdotool ({ "key", key });
        settle();
    }

    void WholeRun::movePointerOffTheControls()
    {
        xdotool ({ "mousemove", std::to_string (origin.x + 300), std::to_string (origin.y + 210) });
        settle();
    }

    void WholeRun::settle() { std::this_thread::sleep_for (300ms); }

    void WholeRun::letAppRun (std::chrono::milliseconds duration)
    {
        // The condition never holds, so it cannot cut the wait short, and the result is of no
        // interest.
        waitForApp ([]
                    {
                        return false;
                    },
                    duration);
    }

    // Needs a waiting answer that changes the label: a cancel, or a folder that looks the same in
    // the label, fails the expectation.
    void WholeRun::browse (const std::string& chooser)
    {
        const auto callsBefore = standIns->callsOf (chooser).size();
        const auto labelBefore = folderLabelPixels();

        clickAt (browseButton);

        EXPECT_TRUE (waitForApp ([&]
                                 {
                                     // The chooser records its call before it answers, so the
                                     // count alone would be reached too early. The changed label
                                     // shows that the choice has come back.
                                     return standIns->callsOf (chooser).size() > callsBefore
                                            && folderLabelPixels() != labelBefore;
                                 }))
            << "the folder label did not change after Browse";
    }

    testsupport::WindowId WholeRun::browseAndCreate()
    {
        browse();
        clickAt (createButton);
        return waitForMessageBox();
    }

    std::vector<unsigned int> WholeRun::folderLabelPixels() const
    {
        const auto pixels = testsupport::captureWindow (display.connection(), mainWindow);
        std::vector<unsigned int> label;

        // The area is clipped to the picture, so a smaller window gives fewer pixels instead of a
        // read outside it.
        for (int y = folderLabel.y; y < folderLabel.y + folderLabel.height && y < pixels.height; ++y)
            for (int x = folderLabel.x; x < folderLabel.x + folderLabel.width && x < pixels.width; ++x)
                label.push_back (pixels.at (x, y));

        return label;
    }

    // Takes any window other than the main one for the message box, whatever its title, and
    // returns 0 if none appears in time.
    testsupport::WindowId WholeRun::waitForMessageBox()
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

    void WholeRun::closeMessageBox (testsupport::WindowId messageBox)
    {
        const auto box = testsupport::geometryOf (display.connection(), messageBox);
        // Puts the pointer in the middle of the box's width, 10 pixels below its top: a box at
        // (200, 120) that is 300 wide gives (350, 130).
        xdotool ({ "mousemove", std::to_string (box.x + box.width / 2), std::to_string (box.y + 10) });
        closeMessageBoxWithKey (messageBox, "Return");
    }

    void WholeRun::closeMessageBoxWithKey (testsupport::WindowId messageBox, const std::string& key)
    {
        // xdotool sends the key to whichever window has the focus, so the box must have it first.
        testsupport::focusWindow (display.connection(), messageBox);
        press (key);

        EXPECT_TRUE (waitForApp ([this]
                                 {
                                     // One window left means the main window alone, so no further
                                     // window may be open when this is called.
                                     return windows().size() == 1;
                                 }))
            << key << " did not close the message box";
    }

    // A preset is named after its folder, as in Piano/Piano.dspreset. The path must not end in a
    // slash, or its filename would be empty.
    void WholeRun::expectNoPresetAndNothingOpened (const fs::path& folder)
    {
        EXPECT_FALSE (fs::exists (folder / (folder.filename().string() + ".dspreset")));
        EXPECT_TRUE (standIns->callsOf ("xdg-open").empty());
    }

    // Earlier calls count too, so this can only wait for a program's first call; for later ones
    // compare the number of calls, as browse() does.
    bool WholeRun::waitForCallsOf (const std::string& program)
    {
        return waitForApp ([&]
                           {
                               return ! standIns->callsOf (program).empty();
                           });
    }

    int WholeRun::threadsOfApp() const
    {
        // Linux keeps one entry here for each thread, the main one included.
        const auto task = fs::path ("/proc") / std::to_string (app->processId()) / "task";
        return (int) std::distance (fs::directory_iterator (task), fs::directory_iterator());
    }

    std::pair<int, char> WholeRun::parentAndStateOf (int pid)
    {
        const auto stat = readWholeFile (fs::path ("/proc") / std::to_string (pid) / "stat");
        // The process name stands in brackets and may itself hold spaces or brackets, so the
        // fields are counted from the last one: "42 (a) b) S 17" gives state S and parent 17.
        const auto afterName = stat.rfind (')');

        if (afterName == std::string::npos)
            return { -1, '?' };

        std::istringstream fields (stat.substr (afterName + 1));
        char state = '?';
        int parent = -1;
        fields >> state >> parent;
        return { parent, state };
    }

    // Counts direct children only. A process for which parentAndStateOf() finds no fields has
    // parent -1 and so is not counted.
    int WholeRun::childrenOfApp (bool zombiesOnly) const
    {
        int children = 0;

        for (const auto& entry : fs::directory_iterator ("/proc"))
        {
            const auto name = entry.path().filename().string();

            // Entries of /proc that are not processes have names with other characters than
            // digits.
            if (name.find_first_not_of ("0123456789") != std::string::npos)
                continue;

            const auto [parent, state] = parentAndStateOf (std::atoi (name.c_str()));
            children += parent == app->processId() && (state == 'Z' || ! zombiesOnly) ? 1 : 0;
        }

        return children;
    }

    int WholeRun::zombieChildrenOfApp() const { return childrenOfApp (true); }

    // Passes over the main window even if its title matches, and returns 0 if no other window
    // turns up in time.
    testsupport::WindowId WholeRun::waitForWindowTitled (const std::string& title)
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
} // namespace wholerun
