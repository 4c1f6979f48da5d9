#include "AppOnVirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;

    constexpr int fixtureFontCount = 3000;
    const fs::path fixtureFace = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

    /** A folder of the test's own, removed with everything in it afterwards. */
    struct TempDirectory
    {
        explicit TempDirectory (const std::string& name)
            : path (fs::temp_directory_path() / (name + "-" + std::to_string (getpid())))
        {
            fs::create_directories (path);
        }

        ~TempDirectory()
        {
            std::error_code ignored;
            fs::remove_all (path, ignored);
        }

        TempDirectory (const TempDirectory&) = delete;
        TempDirectory& operator= (const TempDirectory&) = delete;

        const fs::path path;
    };

    /** Thousands of font files that the program may find, as a desktop with many fonts has:
        links to a face the panel never draws with, in the user's own font folder, which both
        fontconfig and a scan of fonts.conf's folders read, and fontconfig's cache of them in
        a folder of the fixture's own.
    */
    class ManyFonts
    {
    public:
        ManyFonts()
        {
            fs::create_directories (fontFolder());
            fs::create_directories (root / "cache");

            for (int i = 0; i < fixtureFontCount; ++i)
                fs::create_symlink (fixtureFace, fontFolder() / ("fixture-" + std::to_string (i) + ".ttf"));

            std::ofstream (configFile()) << "<?xml version=\"1.0\"?>\n"
                                            "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                            "<fontconfig>\n"
                                         << "  <cachedir>" << (root / "cache").string() << "</cachedir>\n"
                                         << "  <include>/etc/fonts/fonts.conf</include>\n"
                                            "</fontconfig>\n";

            // What installing fonts does on a desktop.
            const auto command = "env " + environmentAssignments() + " fc-cache " + fontFolder().string() + " >/dev/null 2>&1";
            cacheMade = std::system (command.c_str()) == 0;
        }

        /** Settings that show the program these fonts as its own. */
        std::vector<std::string> environment() const
        {
            return { "FONTCONFIG_FILE=" + configFile().string(), "XDG_DATA_HOME=" + (root / "data").string() };
        }

        std::string environmentAssignments() const
        {
            std::string assignments;

            for (const auto& setting : environment())
                assignments += "'" + setting + "' ";

            return assignments;
        }

        fs::path fontFolder() const { return root / "data" / "fonts"; }
        fs::path configFile() const { return root / "fonts.conf"; }

        const TempDirectory folder { "quillory-fonts" };
        const fs::path root = folder.path;
        bool cacheMade = false;
    };

    class StartUp : public testsupport::AppOnVirtualDisplay
    {
    protected:
        static void SetUpTestSuite() { fonts = std::make_unique<ManyFonts>(); }
        static void TearDownTestSuite() { fonts.reset(); }

        void SetUp() override
        {
            AppOnVirtualDisplay::SetUp();

            if (! fs::exists (fixtureFace))
                GTEST_SKIP() << fixtureFace << " is missing (apt-get install fonts-dejavu-core)";

            ASSERT_TRUE (fonts->cacheMade) << "fc-cache could not cache " << fonts->fontFolder();
        }

        /** Starts the program and returns its window as soon as it is mapped, painted or not. */
        testsupport::WindowId startWithoutWaitingForThePicture (std::vector<std::string> environment)
        {
            environment.push_back ("DISPLAY=" + display.name());
            app = std::make_unique<testsupport::ChildProgram> (testsupport::programUnderTest (QUILLORY_APP_PATH),
                                                               std::vector<std::string> {},
                                                               environment,
                                                               errorLog.string());

            if (! app->started())
                return 0;

            std::vector<testsupport::WindowId> found;
            testsupport::waitUntil ([&]
                                    {
                                        found = windows();
                                        return ! found.empty() || app->hasEnded();
                                    },
                                    30s);

            return found.size() == 1 ? found.front() : 0;
        }

        /** Runs the program to its first picture and closes it; returns the files it opened, as
            strace logged them, from every thread.
        */
        std::string filesOpenedByARun (std::vector<std::string> environment, const fs::path& trace)
        {
            environment.push_back ("DISPLAY=" + display.name());

            // A sanitizer build's leak check cannot run under a tracer; the other checks do.
            if (const auto* options = std::getenv ("ASAN_OPTIONS"))
                environment.push_back (std::string ("ASAN_OPTIONS=") + options + ":detect_leaks=0");

            const std::vector<std::string> arguments { "-f", "-qq", "-e", "trace=open,openat", "-o", trace.string(), testsupport::programUnderTest (QUILLORY_APP_PATH) };
            app = std::make_unique<testsupport::ChildProgram> ("/usr/bin/strace", arguments, environment, errorLog.string());

            if (! app->started())
                return {};

            mainWindow = testsupport::waitForSettledWindow (display.connection(), "Quillory");
            EXPECT_NE (mainWindow, 0u) << "no single window titled Quillory was painted";

            if (mainWindow != 0)
                closeAppExpectingStatusZero();

            return testsupport::readWholeFile (trace);
        }

        static std::unique_ptr<ManyFonts> fonts;
    };

    std::unique_ptr<ManyFonts> StartUp::fonts;
} // namespace

// fontconfig answers from its cache, so that none of the thousands of fonts beside the one the
// panel draws with is opened before the first picture.
TEST_F (StartUp, OpensNoneOfTheFontsItDoesNotDrawWith)
{
    const auto opened = filesOpenedByARun (fonts->environment(), fonts->root / "opened-files.log");

    ASSERT_NE (opened.find ("openat("), std::string::npos) << "strace logged no file opened";
    EXPECT_EQ (opened.find (fonts->fontFolder().string() + "/fixture-"), std::string::npos)
        << "a font of the fixture was opened at start-up";
}

// Without any of the sans-serif faces JUCE looks for, the panel draws with the face fontconfig
// gives for "sans-serif", here a serif face that a configuration of the test's own prefers,
// rather than with the first installed face whose name holds "Sans" (DejaVu Sans Mono).
TEST_F (StartUp, WithoutAnyUsualSansSerifFaceItDrawsWithFontconfigsChoice)
{
    const TempDirectory folder { "quillory-sans" };
    const auto& root = folder.path;
    fs::create_directories (root / "fonts");
    fs::create_symlink (fixtureFace, root / "fonts" / "serif.ttf");
    fs::create_symlink ("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", root / "fonts" / "mono.ttf");

    std::ofstream (root / "fonts.conf") << "<?xml version=\"1.0\"?>\n"
                                           "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                           "<fontconfig>\n"
                                        << "  <dir>" << (root / "fonts").string() << "</dir>\n"
                                        << "  <cachedir>" << (root / "cache").string() << "</cachedir>\n"
                                        << "  <alias binding=\"strong\"><family>sans-serif</family><prefer><family>DejaVu Serif</family></prefer></alias>\n"
                                           "</fontconfig>\n";
    const auto setting = "FONTCONFIG_FILE=" + (root / "fonts.conf").string();
    ASSERT_EQ (std::system (("env '" + setting + "' fc-cache >/dev/null 2>&1").c_str()), 0);

    const auto opened = filesOpenedByARun ({ setting }, root / "opened-files.log");

    EXPECT_NE (opened.find ((root / "fonts" / "serif.ttf").string()), std::string::npos) << "fontconfig's sans-serif face was not drawn with";
    EXPECT_EQ (opened.find ((root / "fonts" / "mono.ttf").string()), std::string::npos) << "the monospaced face was drawn with";
}

// The server shows the first picture in the window's place from the start, not black until
// the program's first paint.
TEST_F (StartUp, TheWindowShowsItsPictureFromTheMomentItIsMapped)
{
    mainWindow = startWithoutWaitingForThePicture ({});
    ASSERT_NE (mainWindow, 0u) << "no single window titled Quillory was mapped";
    const auto firstLook = testsupport::captureWindow (display.connection(), mainWindow);
    ASSERT_EQ (testsupport::waitForSettledWindow (display.connection(), "Quillory"), mainWindow) << "the window was never painted";

    EXPECT_TRUE (firstLook == captureSettledWindow()) << "the window first showed another picture than its own";
    closeAppExpectingStatusZero();
}

namespace
{
    struct CloseMoment
    {
        const char* name;
        std::chrono::milliseconds afterTheWindowIsMapped;
        bool slowFirstPicture;
    };

    void PrintTo (const CloseMoment& moment, std::ostream* out)
    {
        *out << moment.name;
    }

    class CloseDuringStartUp : public StartUp, public testing::WithParamInterface<CloseMoment>
    {
    };
} // namespace

// A close request is never left unanswered, whatever the program is doing when it comes: with
// JUCE's own scan of thousands of fonts the first picture takes seconds, and the request comes
// in while it is drawn. No event is sent after it to move the program's event loop on.
TEST_P (CloseDuringStartUp, QuitsWithStatusZero)
{
    auto environment = fonts->environment();

    if (GetParam().slowFirstPicture)
        environment.push_back ("JUCE_FONT_PATH=" + fonts->fontFolder().string() + ";" + fixtureFace.parent_path().string());

    mainWindow = startWithoutWaitingForThePicture (environment);
    ASSERT_NE (mainWindow, 0u) << "no single window titled Quillory was mapped";

    std::this_thread::sleep_for (GetParam().afterTheWindowIsMapped);
    testsupport::sendCloseRequest (display.connection(), mainWindow);

    EXPECT_EQ (app->waitForExit (60s), 0) << "the program did not quit after the close request";
}

INSTANTIATE_TEST_SUITE_P (Window,
                          CloseDuringStartUp,
                          testing::Values (CloseMoment { "AtOnce", 0ms, false },
                                           CloseMoment { "AtOnceWhileTheFirstPictureIsSlow", 0ms, true },
                                           CloseMoment { "After50msWhileTheFirstPictureIsSlow", 50ms, true },
                                           CloseMoment { "After300msWhileTheFirstPictureIsSlow", 300ms, true }),
                          [] (const testing::TestParamInfo<CloseMoment>& info)
                          {
                              return info.param.name;
                          });
