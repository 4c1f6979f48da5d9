#include "PresetDocument.h"
#include "PresetGenerator.h"
#include "PresetTemplate.h"
#include "TestFolders.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <set>

using testfolders::createEntries;
using testfolders::RecordingEffects;
using testfolders::ScopedTempFolder;

namespace
{
    /** Every sample's path attribute, as a conforming XML parser reads it. */
    std::multiset<std::string> parsedSamplePaths (const juce::File& preset)
    {
        std::multiset<std::string> paths;
        auto* document = xmlReadFile (preset.getFullPathName().toRawUTF8(), nullptr, XML_PARSE_NONET);
        EXPECT_NE (document, nullptr) << "the preset is not well-formed XML";

        if (document == nullptr)
            return paths;

        auto* context = xmlXPathNewContext (document);
        auto* result = xmlXPathEvalExpression (reinterpret_cast<const xmlChar*> ("/DecentSampler/groups/group/sample/@path"), context);

        if (result != nullptr && result->nodesetval != nullptr)
        {
            for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            {
                auto* value = xmlNodeGetContent (result->nodesetval->nodeTab[i]);
                paths.insert (reinterpret_cast<const char*> (value));
                xmlFree (value);
            }
        }

        xmlXPathFreeObject (result);
        xmlXPathFreeContext (context);
        xmlFreeDoc (document);
        return paths;
    }
} // namespace

TEST (PresetAsXml, GivesBackEveryAwkwardFileNameExactly)
{
    ScopedTempFolder temp;
    juce::StringArray names;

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

    RecordingEffects recording (presetFileFor (temp.root));
    generatePreset (temp.root, 60, presetTemplateText, recording.effects());

    std::multiset<std::string> expected;

    for (const auto& name : names)
        expected.insert (name.toStdString());

    EXPECT_EQ (parsedSamplePaths (presetFileFor (temp.root)), expected);
}
