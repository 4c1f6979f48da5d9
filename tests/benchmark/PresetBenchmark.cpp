// Listing and assembling a preset from a folder crowded with other files, beside the floor
// of simply reading that folder's listing.

#include "AudioFileFinder.h"
#include "PresetDocument.h"
#include "PresetTemplate.h"

#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstdio>
#include <map>

namespace
{
    constexpr int otherFileCount = 100000;
    constexpr int audioFileCount = 128;

    const juce::File& crowdedFolder()
    {
        // The static is filled on the first call only, so later calls cost no file creation and
        // return the same folder until it is deleted.
        static const juce::File folder = []
        {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillory-benchmark-", {}, false);
            f.createDirectory();

            for (int i = 0; i < otherFileCount; ++i)
                f.getChildFile ("other-" + juce::String (i) + ".txt").create();

            // Padding to three digits gives sample-000.wav to sample-127.wav, so names sort in
            // number order; a count above 1000 would break that.
            for (int i = 0; i < audioFileCount; ++i)
                f.getChildFile ("sample-" + juce::String (i).paddedLeft ('0', 3) + ".wav").create();

            return f;
        }();

        return folder;
    }

    void plainDirectoryRead (benchmark::State& state)
    {
        const auto path = crowdedFolder().getFullPathName();

        for (auto _ : state)
        {
            // Looking at each name and keeping the count gives the loop a result. With "." and
            // "..", which readdir also returns, that is 100000 + 128 + 2 = 100130 entries.
            int entries = 0;
            auto* dir = opendir (path.toRawUTF8());

            while (auto* entry = readdir (dir))
                entries += entry->d_name[0] != 0 ? 1 : 0;

            closedir (dir);
            benchmark::DoNotOptimize (entries);
        }
    }

    void findAndAssemble (benchmark::State& state)
    {
        for (auto _ : state)
        {
            const auto files = findAudioFiles (crowdedFolder());
            const auto document = buildPresetDocument (files, 0, presetTemplateText);
            benchmark::DoNotOptimize (encodePresetDocument (document.text));

            // The .txt files must all be left out and each .wav taken once, or the time would be
            // for different work.
            if (document.sampleCount != audioFileCount)
                state.SkipWithError ("wrong number of samples");
        }
    }

    BENCHMARK (plainDirectoryRead)->Unit (benchmark::kMillisecond)->MinTime (2.0);
    BENCHMARK (findAndAssemble)->Unit (benchmark::kMillisecond)->MinTime (2.0);

    /** Prints as usual and keeps each benchmark's time per iteration for the ratio. */
    class RecordingReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            // The function name is the key because the full run name also carries settings such as
            // the minimum time. The time comes in the benchmark's own unit, milliseconds for both
            // here; a later run of the same function replaces the earlier one.
            for (const auto& run : runs)
                millisecondsPerIteration[run.run_name.function_name] = run.GetAdjustedRealTime();

            ConsoleReporter::ReportRuns (runs);
        }

        std::map<std::string, double> millisecondsPerIteration;
    };
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    // Creating the files here keeps that work out of the first benchmark's time.
    crowdedFolder();

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const auto floor = reporter.millisecondsPerIteration["plainDirectoryRead"];
    const auto measured = reporter.millisecondsPerIteration["findAndAssemble"];

    // A benchmark left out by a command-line filter has no entry, so the lookup above gives 0 and
    // no ratio is printed. With 20 ms for the floor and 28 ms measured, the ratio is 1.40.
    if (floor > 0 && measured > 0)
        std::printf ("\nfindAudioFiles + assembly: %.3f ms, plain directory read: %.3f ms, ratio %.2f (target at most 1.5)\n",
                     measured,
                     floor,
                     measured / floor);

    // Nothing may use the folder after this, since crowdedFolder() would not create it again.
    crowdedFolder().deleteRecursively();
    benchmark::Shutdown();
    return 0;
}
