#include "FolderChooser.h"

#include <gtest/gtest.h>

namespace
{
    struct AnswerCase
    {
        const char* description;
        int exitStatus;
        std::string output;
        std::optional<FolderChoice::Outcome> expectedOutcome; // nothing: the chooser failed
        std::string expectedPath;
    };

    std::ostream& operator<< (std::ostream& out, const AnswerCase& c) { return out << c.description; }

    class ChooserAnswers : public testing::TestWithParam<AnswerCase>
    {
    };

    using Outcome = FolderChoice::Outcome;
} // namespace

TEST_P (ChooserAnswers, AreReadByteForByteWithOnlyTheFinalLineFeedRemoved)
{
    const auto& c = GetParam();
    const auto answer = readChooserAnswer (c.exitStatus, c.output);

    ASSERT_EQ (answer.has_value(), c.expectedOutcome.has_value());

    if (! answer.has_value())
        return;

    EXPECT_EQ (answer->outcome, *c.expectedOutcome);

    if (answer->outcome == Outcome::chosen)
    {
        EXPECT_EQ (answer->path, c.expectedPath);
    }
}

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
                              AnswerCase { "an empty answer", 0, "\n", Outcome::cancelled, "" },
                              AnswerCase { "a path that is not UTF-8 is passed on unchanged", 0, "/samples/\x80"
                                                                                                 "cello\n",
                                           Outcome::chosen,
                                           "/samples/\x80"
                                           "cello" },
                              AnswerCase { "an error exit", 255, "", std::nullopt, "" },
                              AnswerCase { "an error exit with output", 5, "/samples/Kit\n", std::nullopt, "" },
                              AnswerCase { "ended by a signal", -1, "", std::nullopt, "" },
                              AnswerCase { "not an absolute path", 0, "samples/Kit\n", std::nullopt, "" },
                              AnswerCase { "a NUL byte", 0, std::string ("/samples/K\0it\n", 14), std::nullopt, "" }));
