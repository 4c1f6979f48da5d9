// The whole-run fixture: the real program on a virtual display, driven with real clicks and
// keys, with a recording folder chooser (zenity) and desktop opener (xdg-open) first on PATH.

#pragma once

#include "AppOnVirtualDisplay.h"
#include "PanelPlaces.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wholerun
{
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    using namespace panelplaces;

    using testsupport::readWholeFile;
    void writeFile (const fs::path& path, const std::string& content);

    /** Whether each of the red, green and blue parts of a pixel is within the tolerance. */
    bool isNear (unsigned int rgb, unsigned int expected, int tolerance);

    /** Stand-ins for zenity and xdg-open that record every call in a folder.

        They call other programs by their full paths, so a test can leave everything else off
        the program's PATH.
    */
    class RecordingStandIns
    {
    public:
        explicit RecordingStandIns (const fs::path& root);

        /** The chooser's answers, in order: a folder's path (any bytes), CANCEL, ERROR or FAIL. */
        void answerChooserWith (const std::vector<std::string>& answersInOrder);

        /** Makes the chooser write this on its error output each time it runs. */
        void makeChooserChatter (const std::string& text) { writeFile (root / "chooser-chatter", text); }

        /** Makes the chooser wait before it answers, as a person takes time to choose. */
        void delayChooserAnswers (const std::string& seconds) { writeFile (root / "chooser-delay", seconds); }

        void removeChooser() { fs::remove (bin / "zenity"); }

        /** Leaves kdialog as the only chooser: it answers as zenity does. */
        void replaceZenityWithKdialog() { fs::rename (bin / "zenity", bin / "kdialog"); }

        /** Makes xdg-open stay, as one that runs the file manager in the foreground does. */
        void makeOpenerStayRunning();

        /** The process id of the last chooser started, or 0. */
        int chooserPid() const;

        /** The process id of an xdg-open that stays, once it has started, or 0. */
        int openerPid() const;

        /** The arguments of each finished call of a stand-in, oldest first. */
        std::vector<std::vector<std::string>> callsOf (const std::string& program) const;

        /** The stand-ins first, then the machine's own programs. */
        std::string pathVariable() const;

        /** The stand-ins and nothing else. */
        std::string pathVariableWithStandInsOnly() const { return "PATH=" + bin.string(); }

    private:
        std::string recordCall() const;
        void writeScript (const std::string& name, const std::string& body);

        fs::path root, bin, calls, answers, openerPidFile;
    };

    class WholeRun : public testsupport::AppOnVirtualDisplay
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        /** Starts the program; an entry of `environment` wins over the defaults of the same name. */
        void startApp (const std::string& pathVariable = {}, std::vector<std::string> environment = {});

        /** startApp for a test that has to undo something whatever happens. */
        bool startAppOrFail (const std::string& pathVariable);

        fs::path makeSampleFolder (const std::string& name, const std::vector<std::string>& files);

        void xdotool (const std::vector<std::string>& arguments, std::chrono::milliseconds timeout = 10s);
        void clickAt (Point p);
        void type (const std::string& text);
        void press (const std::string& key);

        /** Moves the pointer onto a bare part of the panel, so no control shows a hover state. */
        void movePointerOffTheControls();

        static void settle();

        /** Gives the program time to do anything further that it would, before a check that
            nothing more happened. */
        void letAppRun (std::chrono::milliseconds duration);

        /** Clicks Browse and waits until the chooser has been asked and the folder label shows
            what it answered, so the next click does not land while the chooser is still open.
            The answer must change the label's text.
        */
        void browse (const std::string& chooser = "zenity");

        /** Chooses a folder with Browse, then clicks Create: the message box that opens, or 0. */
        testsupport::WindowId browseAndCreate();

        std::vector<unsigned int> folderLabelPixels() const;

        /** Waits for the message box that a click opened, the second window titled Quillory. */
        testsupport::WindowId waitForMessageBox();

        /** Closes the message box with Return, as its OK button's shortcut. */
        void closeMessageBox (testsupport::WindowId messageBox);

        void closeMessageBoxWithKey (testsupport::WindowId messageBox, const std::string& key);

        void expectNoPresetAndNothingOpened (const fs::path& folder);

        /** Waits until the stand-in has been called at least once. */
        bool waitForCallsOf (const std::string& program);

        /** The program's own threads, read from /proc. */
        int threadsOfApp() const;

        /** The parent of a process and its state letter, read from /proc. */
        static std::pair<int, char> parentAndStateOf (int pid);

        /** The program's child processes, running or not yet reaped; its zombies alone with
            `zombiesOnly`. */
        int childrenOfApp (bool zombiesOnly = false) const;

        int zombieChildrenOfApp() const;

        /** Waits for a window with the title, other than the main window; 0 if none came. */
        testsupport::WindowId waitForWindowTitled (const std::string& title);

        fs::path root;
        std::unique_ptr<RecordingStandIns> standIns;
        testsupport::WindowGeometry origin;
    };
} // namespace wholerun
