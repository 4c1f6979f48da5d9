/*
 * Checks how the command line tool prints names that hold control characters or broken UTF-8: as
 * escapes on a terminal, byte for byte to a pipe. One table feeds escapedForTerminal directly. The
 * other has makeHostileFolder build a folder tree, runs the tool on it through runCli and compares
 * standard output, standard error and exit status whole. The same dry run is expected once per
 * kind of output, so dryRunExact and dryRunEscaped have to be changed together.
 */
#include "CliProcess.h"
#include "TerminalText.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using clitest::CliStart;
using clitest::runCli;
using testfolders::ScopedTempFolder;

namespace
{
    struct Shown
    {
        const char* description;
        std::string bytes, onTerminal;
    };

    // GoogleTest finds this by argument-dependent lookup and shows a failing case by its
    // description; without it, the struct would be printed as raw bytes.
    std::ostream& operator<< (std::ostream& out, const Shown& s) { return out << s.description; }

    class TerminalEscapes : public testing::TestWithParam<Shown>
    {
    };

    void createRaw (const std::string& path)
    {
        // O_EXCL turns a name that is already there into a failure, so two names that end up as
        // the same file are noticed.
        const auto fd = open (path.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE (fd, 0) << "cannot make " << testing::PrintToString (path);
        close (fd);
    }
} // namespace

TEST_P (TerminalEscapes, ShowControlsAndBytesThatAreNotUtf8AsEscapes)
{
    EXPECT_EQ (escapedForTerminal (GetParam().bytes), GetParam().onTerminal);
}

// Escapes are made per byte: the C1 control U+009B is the bytes C2 9B and becomes \xC2\x9B. U+00A0
// is the first character past the C1 range and stays. In the last case E6 opens a three-byte
// sequence of which only two bytes are there, so both are escaped.
INSTANTIATE_TEST_SUITE_P (
    QuilloryCli,
    TerminalEscapes,
    testing::Values (
        Shown { "plain text", "Piano C3.wav", "Piano C3.wav" },
        Shown { "UTF-8 letters", "\xc3\xa9t\xc3\xa9 \xe9\x9f\xb3.wav", "\xc3\xa9t\xc3\xa9 \xe9\x9f\xb3.wav" },
        Shown { "an escape sequence", "a\x1b[2J\x1b]0;title\x07.wav", "a\\x1B[2J\\x1B]0;title\\x07.wav" },
        Shown { "carriage return, line feed and tab", "b\rc\nd\te.wav", "b\\x0Dc\\x0Ad\\x09e.wav" },
        Shown { "DEL", "del\x7f.wav", "del\\x7F.wav" },
        Shown { "C1 controls, CSI among them", "g\xc2\x9bh\xc2\x80.wav", "g\\xC2\\x9Bh\\xC2\\x80.wav" },
        Shown { "the character after C1 is shown", "\xc2\xa0nbsp", "\xc2\xa0nbsp" },
        Shown { "a lone byte and a cut sequence", "\x80x\xe6\x97", "\\x80x\\xE6\\x97" }),
    [] (const testing::TestParamInfo<Shown>& param)
    {
        return "case" + std::to_string (param.index);
    });

namespace
{
    struct Run
    {
        const char* description;
        std::vector<std::string> arguments;
        bool onTerminal;
        std::string out;
    };

    std::ostream& operator<< (std::ostream& out, const Run& r) { return out << r.description; }

    class OutputOnTerminalOrPipe : public testing::TestWithParam<Run>
    {
    };

    /** Names with ESC, CR, LF, a C1 control and a byte that is not UTF-8, in a folder with ESC. */
    void makeHostileFolder (const std::string& root)
    {
        const auto folder = root + "/T\x1b[1m";
        ASSERT_EQ (mkdir (folder.c_str(), 0755), 0);

        // The literal is split after \x80 because a hex escape takes in every hex digit that
        // follows, and the f is one. A failed ASSERT in createRaw returns from createRaw alone, so
        // the wrapper is needed to stop here as well.
        for (const auto* name : { "a\x1b[31m.wav", "b\rc.wav", "d\ne.wav", "\x80"
                                                                           "f.wav",
                                  "g\xc2\x9bh.wav" })
            ASSERT_NO_FATAL_FAILURE (createRaw (folder + "/" + name));

        for (const auto* name : { "/L", "/L/1", "/L/2", "/L/3", "/L/4" })
            ASSERT_EQ (mkdir ((root + name).c_str(), 0755), 0);

        // Only L/2 gets an audio file; the expected texts rely on L/1, L/3 and L/4 being empty.
        ASSERT_NO_FATAL_FAILURE (createRaw (root + "/L/2/a.wav"));
    }

    // Of the five files three become samples, numbered from 60 in name order. CR, LF and U+009B
    // are among the characters XML 1.0 allows; ESC is not.
    const std::string dryRunExact = "T\x1b[1m: Nothing written (dry run); the preset would have 3 samples:\n"
                                    "  60 b\rc.wav\n"
                                    "  61 d\ne.wav\n"
                                    "  62 g\xc2\x9bh.wav\n"
                                    "  Left out, because a preset cannot name them:\n"
                                    "  a\x1b[31m.wav: the name holds a character that XML does not allow\n"
                                    "  \x80"
                                    "f.wav: the name is not valid UTF-8\n";

    const std::string dryRunEscaped = "T\\x1B[1m: Nothing written (dry run); the preset would have 3 samples:\n"
                                      "  60 b\\x0Dc.wav\n"
                                      "  61 d\\x0Ae.wav\n"
                                      "  62 g\\xC2\\x9Bh.wav\n"
                                      "  Left out, because a preset cannot name them:\n"
                                      "  a\\x1B[31m.wav: the name holds a character that XML does not allow\n"
                                      "  \\x80f.wav: the name is not valid UTF-8\n";

    const std::string noAudioSkipped = "Skipped: No audio files (WAV or AIF) found in this folder.\n";
    // Back to the first column, 13 blanks over the 13 characters of the progress text, and back
    // again. One width fits all four steps because their numbers have one digit each.
    const std::string clear = "\r" + std::string (std::string ("Folder 1 of 4").size(), ' ') + "\r";
    const std::string dryRunL2 = "L/2: Nothing written (dry run); the preset would have 1 samples:\n  60 a.wav\n";
} // namespace

TEST_P (OutputOnTerminalOrPipe, IsExactForScriptsAndSafeForTheTerminal)
{
    const auto& r = GetParam();
    ScopedTempFolder temp;
    const auto root = temp.root.getFullPathName().toStdString();
    ASSERT_NO_FATAL_FAILURE (makeHostileFolder (root));

    // The arguments are relative to root, so the expected texts need no path that changes from run
    // to run.
    const auto result = runCli (r.arguments, CliStart { root, r.onTerminal });

    EXPECT_EQ (result.out, r.out);
    EXPECT_EQ (result.err, "");
    EXPECT_EQ (result.exitStatus, 0);
}

// Four folders show progress on a terminal and none on a pipe; three folders show none even on a
// terminal. Each case builds its own tree, so the preset one case writes into L/2 does not meet
// another case.
INSTANTIATE_TEST_SUITE_P (
    QuilloryCli,
    OutputOnTerminalOrPipe,
    testing::Values (
        Run { "names exactly to a pipe", { "--dry-run", "T\x1b[1m" }, false, dryRunExact },
        Run { "names escaped on a terminal", { "--dry-run", "T\x1b[1m" }, true, dryRunEscaped },
        Run { "no progress on a pipe", { "--each-subfolder", "L" }, false, "L/1: " + noAudioSkipped + "L/2: Created preset with 1 samples.\nL/3: " + noAudioSkipped + "L/4: " + noAudioSkipped },
        Run { "progress replaced as it goes on a terminal",
              { "--each-subfolder", "L" },
              true,
              "\rFolder 1 of 4" + clear + "L/1: " + noAudioSkipped + "\rFolder 2 of 4" + clear + "L/2: Created preset with 1 samples.\n" + "\rFolder 3 of 4" + clear + "L/3: " + noAudioSkipped + "\rFolder 4 of 4" + clear + "L/4: " + noAudioSkipped },
        Run { "no progress for a few folders", { "--dry-run", "L/2", "L/2", "L/2" }, true, dryRunL2 + dryRunL2 + dryRunL2 }),
    [] (const testing::TestParamInfo<Run>& param)
    {
        return "case" + std::to_string (param.index);
    });
