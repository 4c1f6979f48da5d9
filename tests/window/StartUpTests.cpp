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

    std::string readWhole (const fs::path& path)
    {
        std::ifstream in (path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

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

        ~ManyFonts()
        {
            std::error_code ignored;
            fs::remove_all (root, ignored);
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

        const fs::path root = fs::temp_directory_path() / ("quillory-fonts-" + std::to_string (getpid()));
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
                                        return ! found.empty() || app->hasEnded(); },
                                    30s);

            return found.size() == 1 ? found.front() : 0;
        }

        static std::unique_ptr<ManyFonts> fonts;
    };

    std::unique_ptr<ManyFonts> StartUp::fonts;
} // namespace

// fontconfig answers from its cache, so that none of the thousands of fonts beside the one the
// panel draws with is opened before the first picture.
TEST_F (StartUp, OpensNoneOfTheFontsItDoesNotDrawWith)
{
    const auto trace = fonts->root / "opened-files.log";
    auto environment = fonts->environment();
    environment.push_back ("DISPLAY=" + display.name());

    // strace runs the program and logs every file it opens, in every thread.
    const std::vector<std::string> arguments { "-f", "-qq", "-e", "trace=open,openat", "-o", trace.string(), testsupport::programUnderTest (QUILLORY_APP_PATH) };
    app = std::make_unique<testsupport::ChildProgram> ("/usr/bin/strace", arguments, environment, errorLog.string());
    ASSERT_TRUE (app->started());
    mainWindow = testsupport::waitForSettledWindow (display.connection(), "Quillory");
    ASSERT_NE (mainWindow, 0u) << "no single window titled Quillory was painted";
    closeAppExpectingStatusZero();

    const auto opened = readWhole (trace);
    ASSERT_NE (opened.find ("openat("), std::string::npos) << "strace logged no file opened";
    EXPECT_EQ (opened.find (fonts->fontFolder().string() + "/fixture-"), std::string::npos)
        << "a font of the fixture was opened at start-up";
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
        environment.push_back ("JUCE_FONT_PATH=" + fonts->fontFolder().string());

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
                          { return info.param.name; });
