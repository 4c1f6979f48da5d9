/*
 * Creates presets from folders with awkward file names and reads them back with libxml2, a parser
 * independent of the code that wrote them. CreateRun runs the generator in its constructor, so a
 * test must have its files in place first; parsedSamples then gives the paths and notes for
 * comparison with the names on disk. Names that a preset cannot hold must be missing from the XML
 * and listed in the one message shown. Files with such names are made and looked up through POSIX
 * calls on raw bytes.
 */
#include "HostileNameCases.h"
#include "PresetDocument.h"
#include "PresetGenerator.h"
#include "PresetTemplate.h"
#include "TestFolders.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using testfolders::createEntries;
using testfolders::RecordingEffects;
using testfolders::ScopedTempFolder;
using namespace hostilenames;

namespace
{
    struct ParsedSample
    {
        std::string path;
        int note;
    };

    std::string attributeOf (xmlNode* node, const char* name)
    {
        // xmlGetProp returns an allocated copy, which is freed here once it is in a std::string. A
        // missing attribute gives empty text.
        auto* value = xmlGetProp (node, reinterpret_cast<const xmlChar*> (name));
        std::string text = value != nullptr ? reinterpret_cast<const char*> (value) : "";
        xmlFree (value);
        return text;
    }

    /** Every sample, in document order, as a conforming XML parser reads it. */
    std::vector<ParsedSample> parsedSamples (const juce::File& preset)
    {
        std::vector<ParsedSample> samples;
        auto* document = xmlReadFile (preset.getFullPathName().toRawUTF8(), nullptr, XML_PARSE_NONET);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the null document is handled by the return below.
        EXPECT_NE (document, nullptr) << "the preset is not well-formed XML";

        if (document == nullptr)
            return samples;

        auto* context = xmlXPathNewContext (document);
        auto* result = xmlXPathEvalExpression (reinterpret_cast<const xmlChar*> ("/DecentSampler/groups/group/sample"), context);

        if (result != nullptr && result->nodesetval != nullptr)
            for (int i = 0; i < result->nodesetval->nodeNr; ++i)
                samples.push_back ({ attributeOf (result->nodesetval->nodeTab[i], "path"),
                                     std::stoi (attributeOf (result->nodesetval->nodeTab[i], "loNote")) });

        // The result's nodes belong to the document, so the document is freed last.
        xmlXPathFreeObject (result);
        xmlXPathFreeContext (context);
        xmlFreeDoc (document);
        return samples;
    }

    // A multiset ignores the order but keeps duplicates, so a sample written twice does not
    // compare equal to one written once.
    std::multiset<std::string> pathsOf (const std::vector<ParsedSample>& samples)
    {
        std::multiset<std::string> paths;

        for (const auto& sample : samples)
            paths.insert (sample.path);

        return paths;
    }

    /** The folder's path as bytes, to which a name of any bytes can be added. */
    std::string bytePathOf (const juce::File& folder)
    {
        return folder.getFullPathName().toStdString() + "/";
    }

    void createFileWithRawName (const juce::File& folder, const std::string& name)
    {
        // The bytes go straight to open, since a juce::String holds text and could not carry a
        // name that is not UTF-8. O_EXCL makes a name that already exists a failure rather than a
        // silent reuse.
        const auto fd = open ((bytePathOf (folder) + name).c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE (fd, 0) << "cannot make a file named " << testing::PrintToString (name);
        close (fd);
    }

    bool existsWithRawName (const juce::File& folder, const std::string& name)
    {
        struct stat info;
        // A folder of that name does not count, as a sample must be a regular file.
        return stat ((bytePathOf (folder) + name).c_str(), &info) == 0 && S_ISREG (info.st_mode);
    }

    class HostileNames : public testing::TestWithParam<HostileName>
    {
    };

    /** The results of one Create on a folder prepared by the test. */
    struct CreateRun
    {
        explicit CreateRun (const juce::File& folder)
            : recording (presetFileFor (folder))
        {
            generatePreset (folder, 60, presetTemplateText, recording.effects());
        }

        juce::String onlyMessage() const
        {
            // EXPECT lets the test go on, so an empty list must be handled: it gives an empty
            // string instead of reading a front that is not there.
            EXPECT_EQ (recording.messages.size(), 1u);
            return recording.messages.empty() ? juce::String() : recording.messages.front().text;
        }

        RecordingEffects recording;
    };
} // namespace

TEST_P (HostileNames, AreTakenExactlyOrLeftOutAndListed)
{
    const auto& name = GetParam();
    ScopedTempFolder temp;
    createEntries (temp.root, { "a.wav", "z.wav" });
    ASSERT_NO_FATAL_FAILURE (createFileWithRawName (temp.root, name.bytes));

    const CreateRun run (temp.root);
    const auto samples = parsedSamples (presetFileFor (temp.root));

    std::multiset<std::string> expectedPaths { "a.wav", "z.wav" };

    // A null leftOutAs marks a name that a preset can hold; otherwise it is the text under which
    // the message lists the file.
    if (name.leftOutAs == nullptr)
        expectedPaths.insert (name.bytes);

    EXPECT_EQ (pathsOf (samples), expectedPaths);

    for (size_t i = 0; i < samples.size(); ++i)
    {
        EXPECT_TRUE (existsWithRawName (temp.root, samples[i].path)) << testing::PrintToString (samples[i].path) << " names no file";
        // Notes start at the 60 given to generatePreset and rise by one in document order: three
        // samples have 60, 61 and 62. A file left out must therefore leave no gap.
        EXPECT_EQ (samples[i].note, 60 + (int) i) << "the notes are not consecutive";
    }

    const auto created = "Created preset with " + juce::String ((int) expectedPaths.size()) + " samples.";

    const auto expectedMessage = name.leftOutAs == nullptr
                                     ? created
                                     : created + "\n\nLeft out, because a preset cannot name them:\n" + juce::String::fromUTF8 (name.leftOutAs) + ": " + name.reason;
    EXPECT_EQ (run.onlyMessage(), expectedMessage);

    EXPECT_EQ (run.recording.openedFolders.size(), 1);
}

// Test names may hold only letters, digits and underscores, so the cases are named by index,
// case0, case1 and so on, and not by their bytes.
INSTANTIATE_TEST_SUITE_P (
    PresetAsXml,
    HostileNames,
    testing::ValuesIn (hostileNameCases()),
    [] (const testing::TestParamInfo<HostileName>& param)
    {
        return "case" + std::to_string (param.index);
    });

TEST (PresetAsXml, ListsTenLeftOutFilesByNameThenHowManyMore)
{
    ScopedTempFolder temp;
    createEntries (temp.root, { "a.wav" });

    // Twelve files, from a to l. A lone 0x80 is a UTF-8 continuation byte with nothing to
    // continue, so none of these names is valid UTF-8.
    for (char c = 'a'; c < 'a' + 12; ++c)
        ASSERT_NO_FATAL_FAILURE (createFileWithRawName (temp.root, std::string ("\x80") + c + ".wav"));

    const CreateRun run (temp.root);
    juce::StringArray lines;
    lines.addLines (run.onlyMessage());

    // One line for the count, one empty, one heading, ten names and the line for the rest make 14.
    // The tenth name, at index 12, is j; k and l are the 2 more.
    ASSERT_EQ (lines.size(), 14);
    EXPECT_EQ (lines[0], "Created preset with 1 samples.");
    EXPECT_EQ (lines[1], "");
    EXPECT_EQ (lines[2], "Left out, because a preset cannot name them:");
    EXPECT_EQ (lines[3], "\\x80a.wav: " + juce::String (notUtf8));
    EXPECT_EQ (lines[12], "\\x80j.wav: " + juce::String (notUtf8));
    EXPECT_EQ (lines[13], "...and 2 more.");
}

TEST (PresetAsXml, WhenEveryAudioFileIsLeftOutWarnsAndKeepsTheEarlierPreset)
{
    ScopedTempFolder temp;
    createEntries (temp.root, { "notes.txt" });
    // The literal is split because a hex escape takes in all hex digits that follow, and the "ce"
    // of "cello" would become part of it.
    ASSERT_NO_FATAL_FAILURE (createFileWithRawName (temp.root, "\x80"
                                                               "cello.wav"));
    ASSERT_NO_FATAL_FAILURE (createFileWithRawName (temp.root, "ctl\x01.aif"));
    const auto preset = presetFileFor (temp.root);
    ASSERT_TRUE (preset.replaceWithText ("earlier preset"));

    const CreateRun run (temp.root);

    ASSERT_EQ (run.recording.messages.size(), 1u);
    EXPECT_EQ (run.recording.messages.front().icon, PresetGeneratorEffects::Icon::warning);
    EXPECT_EQ (run.recording.messages.front().title, "Quillory");
    // The list is in order of name, not of creation: ctl comes before the name that starts with
    // byte 0x80, though it was made second.
    EXPECT_EQ (run.onlyMessage(),
               "No preset was written: no audio file in this folder has a name that a preset can hold.\n\n"
               "Left out, because a preset cannot name them:\n"
               "ctl\\x01.aif: "
                   + juce::String (notInXml) + "\n\\x80cello.wav: " + notUtf8);
    EXPECT_EQ (preset.loadFileAsString(), "earlier preset");
    EXPECT_TRUE (run.recording.openedFolders.isEmpty());
    // The four are notes.txt, the two files left out and the earlier preset.
    EXPECT_EQ (testfolders::numberOfEntriesIn (temp.root), 4) << "something else was written";
}

TEST (PresetAsXml, GivesBackEveryAwkwardFileNameExactly)
{
    ScopedTempFolder temp;
    juce::StringArray names;

    // A parser turns a raw tab, line feed or carriage return in an attribute into a space, so
    // these come back only if written as character references. The last name already looks escaped
    // and must not return as "&.wav".
    for (auto* name : {
             "R&B.wav",
             "a<b.wav",
             "c>d.wav",
             "say \"hi\".wav",
             "it's.wav",
             "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.wav",
             "tab\there.wav",
             "line\nfeed.wav",
             "carriage\rreturn.wav",
             "&amp;.wav" })
        names.add (juce::String::fromUTF8 (name));

    createEntries (temp.root, names);

    const CreateRun run (temp.root);

    std::multiset<std::string> expected;

    for (const auto& name : names)
        expected.insert (name.toStdString());

    EXPECT_EQ (pathsOf (parsedSamples (presetFileFor (temp.root))), expected);
}
