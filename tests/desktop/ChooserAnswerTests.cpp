/*
 * Checks how the result of an external folder dialog is turned into an answer, and which locale
 * changes the dialog is started with. The first table gives readChooserAnswer an exit status, the
 * standard output and the error output, and expects a chosen path, a cancellation, an unusable
 * path with its problem, or no answer at all when the dialog itself failed. The second gives
 * chooserLocaleFor the three locale variables and expects either no change or a switch to a UTF-8
 * character type.
 */
#include "ChooserChatter.h"
#include "FolderChooser.h"

#include <gtest/gtest.h>

namespace
{
    // The last two fields have defaults so that simple cases can leave them out; a case that gives
    // errorOutput has to spell out the problem before it.
    struct AnswerCase
    {
        const char* description;
        int exitStatus;
        std::string output;
        std::optional<FolderChoice::Outcome> expectedOutcome; // nothing: the chooser failed
        // Also compared for unusable answers, which still carry the text the dialog printed, such
        // as "(null)" or a relative path.
        std::string expectedPath;
        FolderChoice::Problem expectedProblem = FolderChoice::Problem::none;
        std::string errorOutput = {};
    };

    std::ostream& operator<< (std::ostream& out, const AnswerCase& c) { return out << c.description; }

    class ChooserAnswers : public testing::TestWithParam<AnswerCase>
    {
    };

    using Outcome = FolderChoice::Outcome;
    using Problem = FolderChoice::Problem;

    // What zenity writes on a desktop without a session bus, whether the user chooses or cancels.
    const std::string gtkChatter = "\n(zenity:4242): dconf-WARNING **: 12:00:00.000: failed to commit changes to dconf\n"
                                   "\n(zenity:4242): Gtk-CRITICAL **: 12:00:01.000: gtk_widget_event: assertion failed\n"
                                   "Gtk-Message: 12:00:02.000: GtkDialog mapped without a transient parent. This is discouraged.\n";

    const std::string plasmaChatter = testsupport::plasmaDialogStartChatter();
    // A blank at each end of the folder's name and a two-byte UTF-8 letter inside it, so trimming
    // or converting the path would show.
    const std::string klaenge = "/home/user/Samples/ Kl\xc3\xa4nge ";

    // What GTK writes when it cannot reach the display.
    const std::string gtkNoDisplay = "\n(zenity:4242): Gtk-WARNING **: 12:00:00.000: cannot open display: :99\n";
} // namespace

TEST_P (ChooserAnswers, AreReadByteForByteWithOnlyTheFinalLineFeedRemoved)
{
    const auto& c = GetParam();
    const auto answer = readChooserAnswer (c.exitStatus, c.output, c.errorOutput);

    // Fatal, because the lines below dereference both optionals: after this check and the return,
    // both are known to hold a value.
    ASSERT_EQ (answer.has_value(), c.expectedOutcome.has_value());

    if (! answer.has_value())
        return;

    EXPECT_EQ (answer->outcome, *c.expectedOutcome);

    EXPECT_EQ (answer->path, c.expectedPath);
    EXPECT_EQ (answer->problem, c.expectedProblem);
}

// Exit status 0 means a choice whatever the error output says, and statuses such as 5, 255 or -1
// give no answer even if a path was printed. Status 1 is ambiguous, as a cancelled dialog and one
// that never reached the display both end with it, so there the error output decides. The near
// misses matter: a folder or a warning that merely contains "cannot open display" still counts as
// cancelled. The strings with a NUL byte need explicit lengths, 14 with the line feed and 13
// without, because construction from a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P (ReadChooserAnswer,
                          ChooserAnswers,
                          testing::Values (
                              AnswerCase { "a plain folder", 0, "/samples/Kit\n", Outcome::chosen, "/samples/Kit" },
                              AnswerCase { "blanks at both ends of the name stay", 0, "/samples/ Kit \n", Outcome::chosen, "/samples/ Kit " },
                              AnswerCase { "a line feed inside the name stays", 0, "/samples/Kit\nB\n", Outcome::chosen, "/samples/Kit\nB" },
                              AnswerCase { "only one final line feed is removed", 0, "/samples/Kit\n\n", Outcome::chosen, "/samples/Kit\n" },
                              AnswerCase { "an answer without a line feed", 0, "/samples/Kit", Outcome::chosen, "/samples/Kit" },
                              AnswerCase { "NFD accents stay decomposed", 0, "/samples/Cafe\xcc\x81\n", Outcome::chosen, "/samples/Cafe\xcc\x81" },
                              AnswerCase { "cancelled", 1, "", Outcome::cancelled, "" },
                              AnswerCase { "cancelled amid GTK's warnings", 1, "", Outcome::cancelled, "", Problem::none, gtkChatter },
                              AnswerCase { "chosen amid GTK's warnings", 0, "/samples/Kit\n", Outcome::chosen, "/samples/Kit", Problem::none, gtkChatter },
                              AnswerCase { "exit 1 when GTK cannot reach the display", 1, "", std::nullopt, "", Problem::none, gtkNoDisplay },
                              AnswerCase { "exit 1 when GTK cannot reach the display, amid its warnings", 1, "", std::nullopt, "", Problem::none, gtkChatter + gtkNoDisplay },
                              AnswerCase { "exit 1 when Qt cannot reach the display", 1, "", std::nullopt, "", Problem::none, testsupport::qtNoDisplayChatter() },
                              AnswerCase { "exit 1 when Qt finds no platform plugin", 1, "", std::nullopt, "", Problem::none, "qt.qpa.plugin: Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.\n" },
                              AnswerCase { "Qt aborting without a display", -1, "", std::nullopt, "", Problem::none, testsupport::qtNoDisplayChatter() },
                              AnswerCase { "cancelled in KDE's dialog amid its log lines", 1, "", Outcome::cancelled, "", Problem::none, plasmaChatter },
                              AnswerCase { "chosen in KDE's dialog amid its log lines", 0, klaenge + "\n", Outcome::chosen, klaenge, Problem::none, plasmaChatter + testsupport::plasmaDialogChoiceChatter (klaenge) },
                              AnswerCase { "cancelled after a log line naming a folder 'cannot open display'", 1, "", Outcome::cancelled, "", Problem::none, plasmaChatter + testsupport::plasmaDialogChoiceChatter ("/tmp/cannot open display") },
                              AnswerCase { "cancelled after a GTK warning that ends in 'cannot open display'", 1, "", Outcome::cancelled, "", Problem::none, "(zenity:1): Gtk-WARNING **: 12:00:00.000: /tmp/x: cannot open display\n" },
                              AnswerCase { "cancelled after an error of its own", 1, "", Outcome::cancelled, "", Problem::none, "zenity: cannot start\n" },
                              AnswerCase { "cancelled after an error that is not UTF-8", 1, "", Outcome::cancelled, "", Problem::none, "kdialog: \xff\n" },
                              AnswerCase { "a choice is taken whatever the error output says", 0, "/samples/Kit\n", Outcome::chosen, "/samples/Kit", Problem::none, testsupport::qtNoDisplayChatter() },
                              AnswerCase { "an empty answer", 0, "\n", Outcome::unusable, "", Problem::emptyPath },
                              AnswerCase { "zenity's (null) for a name it cannot convert", 0, "(null)\n", Outcome::unusable, "(null)", Problem::noPathGiven },
                              AnswerCase { "a path that is not UTF-8 is passed on unchanged", 0, "/samples/\x80"
                                                                                                 "cello\n",
                                           Outcome::chosen,
                                           "/samples/\x80"
                                           "cello" },
                              AnswerCase { "an error exit", 255, "", std::nullopt, "" },
                              AnswerCase { "an error exit with output", 5, "/samples/Kit\n", std::nullopt, "" },
                              AnswerCase { "ended by a signal", -1, "", std::nullopt, "" },
                              AnswerCase { "not an absolute path", 0, "samples/Kit\n", Outcome::unusable, "samples/Kit", Problem::notAbsolute },
                              AnswerCase { "a NUL byte", 0, std::string ("/samples/K\0it\n", 14), Outcome::unusable, std::string ("/samples/K\0it", 13), Problem::nulByte }));

// The variables count in the order LC_ALL, LC_CTYPE, LANG, and the first that is set and not empty
// decides alone.
TEST (ChooserLocale, IsTheUsersOwnWhenItIsUtf8AndCUtf8Otherwise)
{
    struct Case
    {
        // A null pointer stands for a variable that is not set, as getenv reports it.
        const char *lcAll, *lcCtype, *lang;
        bool keepsTheUsersOwn;
    };

    // With LC_CTYPE en_GB.utf8 and LANG C the user's locale is kept, since LC_CTYPE comes first;
    // this also shows that the spelling utf8 is accepted. With LC_ALL C and LANG de_DE.UTF-8 it is
    // not, because LC_ALL hides the UTF-8 in LANG. Empty strings are passed over like unset
    // variables, so fr_FR.UTF-8 is reached in the third case.
    for (const auto& c : { Case { nullptr, nullptr, "de_DE.UTF-8", true },
                           Case { nullptr, "en_GB.utf8", "C", true },
                           Case { "", "", "fr_FR.UTF-8", true },
                           Case { nullptr, nullptr, nullptr, false },
                           Case { nullptr, nullptr, "C", false },
                           Case { "C", nullptr, "de_DE.UTF-8", false },
                           Case { nullptr, "POSIX", "de_DE.UTF-8", false },
                           Case { nullptr, nullptr, "de_DE.ISO-8859-1", false } })
    {
        const auto locale = chooserLocaleFor (c.lcAll, c.lcCtype, c.lang);
        // Null pointers are shown as "-" because a std::string must not be built from one.
        const auto shown = testing::PrintToString (std::vector<std::string> { c.lcAll ? c.lcAll : "-", c.lcCtype ? c.lcCtype : "-", c.lang ? c.lang : "-" });

        if (c.keepsTheUsersOwn)
        {
            EXPECT_TRUE (locale.added.empty() && locale.removed.empty()) << shown;
        }
        else
        {
            // Only the character type is replaced, so the language of the user's messages, which
            // other variables govern, is not touched by the addition.
            EXPECT_EQ (locale.added, std::vector<std::string> { "LC_CTYPE=C.UTF-8" }) << shown;
            // LC_ALL overrides LC_CTYPE, so the new value would have no effect while LC_ALL
            // stayed. It is listed for removal even when it was not set.
            EXPECT_EQ (locale.removed, std::vector<std::string> { "LC_ALL" }) << shown;
        }
    }
}
