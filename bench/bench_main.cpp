// Runs the cases, runs the small-frame and busy-thread cases once more in a second process under
// the passive OpenMP wait policy (libgomp reads it only at start-up), then prints the report.
#include "bench.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef ZLV_BENCH_HAVE_OPENCV
#include <opencv2/core/version.hpp>
#endif
#ifdef ZLV_BENCH_HAVE_LIBYUV
#include <libyuv/version.h>
#endif

#ifndef ZLV_BENCH_BUILD_TYPE
// A fallback for builds that pass no type. One that is passed must be a string literal, because
// PrintHeader compares it as text.
#define ZLV_BENCH_BUILD_TYPE ""
#endif

extern char** environ;

namespace zlvbench {
namespace {

// Tells the second process that it is the one to measure under the passive policy.
const char kPassiveFlag[] = "--zlv_passive_pass";

// Keeps, for each case, the median and the spread of its repetitions. It prints nothing of
// Google Benchmark's own: the report comes at the end, and a progress line on a terminal.
class Collector : public benchmark::BenchmarkReporter {
public:
    Collector(std::size_t cases, bool progress) : cases_(cases), progress_(progress) {}

    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregates are the library's own mean, median and the like over repetitions already
            // seen; taken in here they would count as extra repetitions.
            if (run.run_type == Run::RT_Aggregate) continue;
            // The registered name without suffixes such as "/repeats:N/manual_time", so it equals
            // the CaseKey::Name() by which the report looks results up.
            const std::string& name = run.run_name.function_name;
            if (run.error_occurred) {
                // A failed repetition still leaves an entry. The text stays even if other
                // repetitions succeed, and the report then takes no ratio from the case.
                results_[name].error = run.error_message;
                continue;
            }
            auto bytes = run.counters.find("bytes");
            if (run.iterations <= 0 || bytes == run.counters.end()) continue;
            times_[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            // Sorts a copy, so times_ keeps the order of arrival. Summing up again after each
            // repetition keeps results_ current without a closing step.
            std::vector<double> sorted = times_[name];
            std::sort(sorted.begin(), sorted.end());
            const std::size_t n = sorted.size();
            Measurement& m = results_[name];
            // Times 3, 1 and 2 sort to 1, 2, 3 and n / 2 = 1 picks 2; for 1, 2, 4 and 9 the middle
            // pair gives (2 + 4) / 2 = 3.
            m.median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
            m.fastest = sorted.front();
            m.slowest = sorted.back();
            m.bytes = bytes->second.value;
        }
        if (progress_ && !runs.empty()) {
            std::fprintf(stderr, "\r\033[K  measuring %zu of %zu: %s", ++done_, cases_,
                         runs.front().run_name.function_name.c_str());
            std::fflush(stderr);
        }
    }

    void Finalize() override {
        if (progress_) std::fprintf(stderr, "\r\033[K");
    }

    const Measurements& results() const { return results_; }

private:
    std::size_t cases_;
    bool progress_;
    std::size_t done_ = 0;
    std::map<std::string, std::vector<double>> times_;
    Measurements results_;
};

// One line per case, for the first process to read back.
void WriteMeasurements(const Measurements& results) {
    // ReadMeasurements depends on this layout: tabs between fields, a name free of white space and
    // at most 255 characters long, and the error text last because it may contain spaces.
    for (const auto& [name, m] : results)
        std::printf("%s\t%.9g\t%.9g\t%.9g\t%.9g\t%s\n", name.c_str(), m.median, m.fastest, m.slowest, m.bytes,
                    m.error.c_str());
}

Measurements ReadMeasurements(FILE* in) {
    Measurements results;
    char* line = nullptr;
    std::size_t size = 0;
    while (getline(&line, &size, in) > 0) {
        char name[256];
        Measurement m;
        int consumed = 0;
        // %n is not counted in the return value, so five means that the name and the four numbers
        // were read. The \t before it matches any run of white space: without an error text it
        // also takes the newline, and the error comes out empty.
        if (std::sscanf(line, "%255s\t%lf\t%lf\t%lf\t%lf\t%n", name, &m.median, &m.fastest, &m.slowest, &m.bytes,
                        &consumed) < 5)
            continue;
        m.error = line + consumed;
        // If nothing but newlines is left, find_last_not_of gives npos, npos + 1 wraps to 0 and
        // the whole text is erased.
        m.error.erase(m.error.find_last_not_of('\n') + 1);
        results[name] = m;
    }
    std::free(line);
    return results;
}

// This benchmark again, with the same arguments, under OMP_WAIT_POLICY=passive.
Measurements RunPassivePass(int argc, char** argv) {
    // An inherited setting is left out, since a lookup among two entries of one name may find the
    // old one. The 16 characters compared include the '=', so longer names that begin alike are
    // kept.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "OMP_WAIT_POLICY=", 16) != 0) env.emplace_back(*e);
    env.emplace_back("OMP_WAIT_POLICY=passive");
    std::vector<char*> envp;
    // The pointers are taken after the last string is in place; a later emplace_back could move
    // the strings and leave them dangling.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string flag = kPassiveFlag;
    // main looks for the flag in argv[1] alone, so it has to come before the user's arguments.
    std::vector<char*> args{argv[0], flag.data()};
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    // On Linux this path is the running binary, whatever argv[0] says. posix_spawn returns the
    // error number instead of setting errno, hence strerror(spawned) below.
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end: while one is open the pipe never reports end
    // of file, and ReadMeasurements would wait for ever.
    close(pipeFds[1]);
    Measurements results;
    if (spawned == 0) {
        FILE* in = fdopen(pipeFds[0], "r");
        // Reading to the end comes before waitpid; the other way round, a child that had filled
        // the pipe would block on its write while the parent waited for it.
        results = ReadMeasurements(in);
        std::fclose(in);
        int status = 0;
        waitpid(pid, &status, 0);
    } else {
        close(pipeFds[0]);
        std::fprintf(stderr, "zlv_bench: cannot start the passive-policy pass: %s\n", std::strerror(spawned));
    }
    return results;
}

void PrintHeader(const Plan& plan, int allThreads) {
    const char* buildType = ZLV_BENCH_BUILD_TYPE;
    const char* policy = std::getenv("OMP_WAIT_POLICY");
    std::printf("libzlv speed benchmark\n");
    std::printf("  libzlv is built as %s%s.\n", *buildType ? buildType : "(no CMake build type)",
                std::strcmp(buildType, "Release") == 0 ? ", the build users get" : ": figures are not representative");
    std::printf("  Peers measured in the same run: memcpy of the same bytes on the same threads");
#ifdef ZLV_BENCH_HAVE_OPENCV
    std::printf(", OpenCV %s", CV_VERSION);
#endif
#ifdef ZLV_BENCH_HAVE_LIBYUV
    std::printf(", libyuv %d (on one thread: it has none of its own)", LIBYUV_VERSION);
#endif
    std::printf(".\n");
    std::printf("  all = %d threads (OpenMP's count; OMP_NUM_THREADS changes it), one = 1 thread; OpenMP wait policy: %s.\n",
                allThreads, policy ? policy : "libgomp's default");
    std::printf("  hot: the same buffers each call; cold: a read of 128 MiB, untimed, before each call.\n");
    std::printf("  busyN: N application threads spin on their own arithmetic through the timed calls.\n");
    std::printf("  Each time is the median of %d repetitions (a cold one is a single call), with the fastest and\n"
                "  slowest in brackets.\n",
                kRepetitions);
    std::printf("  A ratio is the reference's time over libzlv's for the same bytes: above 1, libzlv is faster.\n");
    std::printf("  The targets are libzlv's own goals; a missed one is reported, and the run still exits 0.\n");
    std::printf("  %zu cases, then the small-frame and busy-thread ones again under OMP_WAIT_POLICY=passive: a whole\n"
                "  run takes about 3 to 4 minutes on a 15-core machine, and says at the end how long it took.\n"
                "  --benchmark_filter=REGEX measures a subset, e.g. --benchmark_filter='^Raw8ToBgr8/2448x2048'\n"
                "  (a ratio whose reference is outside the subset shows as not run).\n",
                plan.registered);
    // Brings the header out before the minutes of measuring, also when stdout is a file or a pipe
    // and fully buffered.
    std::fflush(stdout);
}

}  // namespace
}  // namespace zlvbench

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const bool passivePass = argc > 1 && std::strcmp(argv[1], zlvbench::kPassiveFlag) == 0;

    // A short measuring time per repetition keeps a whole run within minutes; a
    // --benchmark_min_time given on the command line comes later and wins.
    std::vector<char*> args{argv[0]};
    static char defaultMinTime[] = "--benchmark_min_time=0.02";
    args.push_back(defaultMinTime);
    // The passive flag is dropped here, as the library would otherwise report it as unrecognised.
    for (int i = passivePass ? 2 : 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    // Initialize removes the flags it knows from args and lowers count. It works on this copy of
    // the list, so argv stays whole for RunPassivePass to hand on.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    const int allThreads = omp_get_max_threads();
    const zlvbench::Plan plan = zlvbench::RegisterBenchmarks(allThreads, passivePass);
    // The second process prints no header because its stdout is the pipe that the first one
    // parses.
    if (!passivePass) zlvbench::PrintHeader(plan, allThreads);

    zlvbench::Collector collector(plan.registered, !passivePass && isatty(STDERR_FILENO));
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    if (passivePass) {
        zlvbench::WriteMeasurements(collector.results());
        return 0;
    }

    if (collector.results().empty()) {
        std::printf("\nNo case matched the filter. Google Benchmark adds \"/repeats:%d/manual_time\" (and\n"
                    "\"/iterations:1\" to a cold case) to each name, so a filter should not end in '$'.\n",
                    zlvbench::kRepetitions);
        return 0;
    }
    // The passive pass only when this run measured one of its cases.
    bool anyPassive = false;
    // A case counts when its section is marked passive and a result for it exists, so a filter
    // that leaves no such case saves the second process.
    for (const zlvbench::Section& section : plan.sections)
        for (const zlvbench::CaseKey& key : section.cases)
            anyPassive = anyPassive || (section.passive && collector.results().count(key.Name()));
    if (anyPassive && isatty(STDERR_FILENO)) std::fprintf(stderr, "  measuring again under OMP_WAIT_POLICY=passive");
    const zlvbench::Measurements passive =
        anyPassive ? zlvbench::RunPassivePass(argc, argv) : zlvbench::Measurements{};
    if (anyPassive && isatty(STDERR_FILENO)) std::fprintf(stderr, "\r\033[K");

    zlvbench::PrintReport(plan, collector.results(), passive, allThreads);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\nThe run took %.0f s (%.1f minutes).\n", seconds, seconds / 60.0);
    return 0;
}
