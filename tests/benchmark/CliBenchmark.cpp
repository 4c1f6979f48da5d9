// quillory-cli over a library of folders of ten samples each, as a user runs it (one process
// for the whole library), beside the window's generator called on one such folder at a time:
// the time per folder of each, and the program's peak memory as the library grows.

#include "PresetGenerator.h"
#include "PresetTemplate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
    constexpr int samplesPerFolder = 10;
    constexpr int libraryFolders = 1000;

    /** Wall-clock time summed over the spans it was started and stopped for. */
    class Stopwatch
    {
    public:
        void start() { began = std::chrono::steady_clock::now(); }
        void stop() { total += std::chrono::steady_clock::now() - began; }
        double milliseconds() const { return std::chrono::duration<double, std::milli> (total).count(); }

    private:
        std::chrono::steady_clock::time_point began;
        std::chrono::steady_clock::duration total {};
    };

    /** A library of the given number of folders, made once per size and removed at exit. */
    const juce::File& library (int folders)
    {
        static std::map<int, juce::File> made;
        auto& folder = made[folders];

        if (folder == juce::File())
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillory-cli-benchmark-" + juce::String (folders) + "-", {}, false);

            for (int i = 0; i < folders; ++i)
            {
                const auto instrument = folder.getChildFile ("Instrument " + juce::String (i).paddedLeft ('0', 4));
                instrument.createDirectory();

                for (int s = 0; s < samplesPerFolder; ++s)
                    instrument.getChildFile ("Note " + juce::String (36 + s) + ".wav").create();
            }
        }

        return folder;
    }

    void removeLibraries()
    {
        for (auto folders : { 1, 10, 100, libraryFolders })
            library (folders).deleteRecursively();
    }

    /** Runs the program to its end with its output thrown away; gives its peak resident set
        in KiB, or -1 when it failed.
    */
    long runCliOn (const juce::File& libraryFolder)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

        const auto path = libraryFolder.getFullPathName().toStdString();
        const char* argv[] = { QUILLORY_CLI_PATH, "--quiet", "--each-subfolder", path.c_str(), nullptr };
        pid_t pid = 0;
        const auto spawned = posix_spawn (&pid, QUILLORY_CLI_PATH, &actions, nullptr, const_cast<char**> (argv), environ);
        posix_spawn_file_actions_destroy (&actions);

        if (spawned != 0)
            return -1;

        int status = 0;
        rusage usage {};
        wait4 (pid, &status, 0, &usage);
        return WIFEXITED (status) && WEXITSTATUS (status) == 0 ? usage.ru_maxrss : -1;
    }

    void cliOverLibrary (benchmark::State& state)
    {
        const auto folders = (int) state.range (0);
        const auto& folder = library (folders);
        long peak = 0;
        Stopwatch stopwatch;

        for (auto _ : state)
        {
            stopwatch.start();
            const auto kib = runCliOn (folder);
            stopwatch.stop();

            if (kib < 0)
                state.SkipWithError ("quillory-cli failed");

            peak = std::max (peak, kib);
        }

        state.counters["folders"] = folders;
        state.counters["ms_per_folder"] = stopwatch.milliseconds() / ((double) state.iterations() * folders);
        state.counters["peak_MiB"] = (double) peak / 1024.0;
    }

    /** The window's generator on one folder a call, the library's folders in turn, so that it
        writes to as many folders as the program does.
    */
    void generatorOnOneFolder (benchmark::State& state)
    {
        const auto& folder = library (libraryFolders);
        juce::Array<juce::File> instruments;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
            instruments.add (entry.getFile());

        PresetGeneratorEffects quiet;
        quiet.showMessage = [] (PresetGeneratorEffects::Icon, const juce::String&, const juce::String&) {};
        quiet.openFolder = [] (const juce::File&)
        {
            return true;
        };

        Stopwatch stopwatch;
        int next = 0;

        for (auto _ : state)
        {
            const auto& instrument = instruments.getReference (next++ % instruments.size());
            stopwatch.start();
            generatePreset (instrument, 60, presetTemplateText, quiet);
            stopwatch.stop();
        }

        state.counters["ms_per_folder"] = stopwatch.milliseconds() / (double) state.iterations();
    }

    BENCHMARK (generatorOnOneFolder)->Unit (benchmark::kMillisecond)->MinTime (2.0)->UseRealTime();
    BENCHMARK (cliOverLibrary)->Arg (1)->Arg (10)->Arg (100)->Arg (1000)->Unit (benchmark::kMillisecond)->MinTime (2.0)->UseRealTime();

    /** Prints as usual and keeps each run's time per folder for the ratio. */
    class RecordingReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            for (const auto& run : runs)
                if (run.counters.count ("ms_per_folder") != 0)
                    millisecondsPerFolder[run.benchmark_name()] = run.counters.at ("ms_per_folder");

            ConsoleReporter::ReportRuns (runs);
        }

        std::map<std::string, double> millisecondsPerFolder;
    };
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const auto generator = reporter.millisecondsPerFolder["generatorOnOneFolder/min_time:2.000/real_time"];
    const auto cli = reporter.millisecondsPerFolder["cliOverLibrary/" + std::to_string (libraryFolders) + "/min_time:2.000/real_time"];

    if (generator > 0 && cli > 0)
        std::printf ("\nper folder: quillory-cli over 1,000 folders %.3f ms, the generator on one of them a call %.3f ms, ratio %.2f (target at most 1.2)\n",
                     cli,
                     generator,
                     cli / generator);

    removeLibraries();
    benchmark::Shutdown();
    return 0;
}
