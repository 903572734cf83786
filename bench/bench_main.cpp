// Runs every case, then prints ratios computed within this one run: each conversion against
// a memcpy of the same traffic and against OpenCV, and small frames on all threads against one.
#include "bench.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zlvbench {
namespace {

// Prints as the console reporter does and keeps each benchmark's bytes per second. With
// repetitions, the figure is the median of the repeated runs, so that one run disturbed by
// other work on the machine does not decide it.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            const std::string& name = run.run_name.function_name;
            if (run.error_occurred) {
                results_[name].error = run.error_message;
                continue;
            }
            auto it = run.counters.find("bytes_per_second");
            if (it == run.counters.end()) continue;
            // With --benchmark_report_aggregates_only only the aggregates arrive.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") results_[name].bytesPerSecond = it->second.value;
                continue;
            }
            std::vector<double>& rates = rates_[name];
            rates.push_back(it->second.value);
            std::vector<double> sorted = rates;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t n = sorted.size();
            results_[name].bytesPerSecond = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        }
    }

    const Measurements& results() const { return results_; }

private:
    std::map<std::string, std::vector<double>> rates_;
    Measurements results_;
};

// Bytes per second of a benchmark; 0 when it did not run or failed.
double Rate(const Measurements& results, const std::string& name) {
    if (name.empty()) return 0.0;
    auto it = results.find(name);
    if (it == results.end() || !it->second.error.empty()) return 0.0;
    return it->second.bytesPerSecond;
}

std::string Ratio(double numerator, double denominator) {
    if (numerator <= 0.0 || denominator <= 0.0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", numerator / denominator);
    return text;
}

struct Target {
    const char* conversion;
    const char* frame;  // nullptr: every frame size
    const char* threads;  // nullptr: all threads and one
    bool againstPeer;   // false: against memcpy
    double minimum;  // 0: the ratio is reported, with no verdict
    const char* againstConversion = nullptr;  // set: against this conversion at the same frame and threads
};

// The benchmark of `conversion` at the frame size and thread setting of `row`; empty if none ran.
std::string NameOf(const std::vector<Comparison>& table, const char* conversion, const Comparison& row) {
    for (const Comparison& other : table)
        if (other.conversion == conversion && other.frame == row.frame && other.threads == row.threads)
            return other.name;
    return {};
}

// The speed this library sets out to reach, as ratios within one run.
const Target kTargets[] = {
    {"Raw8ToBgr8", "2448x2048", "all", true, 1.4},
    {"Raw8ToBgr8", "2448x2048", "all", false, 0.5},
    {"Raw8ToBgr8", "2448x2048", "one", true, 1.3},
    {"Rgb8ToMono8", nullptr, nullptr, true, 1.4},
    {"Rgb8ToBgr8", nullptr, nullptr, true, 1.0},
    {"Yuv422ToBgr8", nullptr, nullptr, true, 1.4},
    {"Mono12pToMono8", nullptr, "all", false, 0.5},
    {"Mono12pToMono12", nullptr, "all", false, 0.5},
    {"Mono10pToMono8", nullptr, "all", false, 0.5},
    {"Mono10pToMono10", nullptr, "all", false, 0.5},
    {"Mono16ToMono8", nullptr, "one", true, 1.4},
    {"Mono16ToMono8", nullptr, "all", false, 0.5},
    {"Raw16Ex12ToBgr8", nullptr, "all", false, 0.5},
    {"Raw16Ex12BEToBgr8", nullptr, "all", false, 0.5},
    {"Raw8ToBgr8_3x3", nullptr, nullptr, true, 1.4},
    {"Raw12PackedToBgr8", nullptr, "all", false, 0.5},
    {"Raw12pToBgr8", nullptr, "all", false, 0.5},
    {"Raw10pToBgr8", nullptr, "all", false, 0.5},
    // The legacy functions add only their checks to their twins' kernels.
    {"KezYuv422ToBgr8", "2448x2048", nullptr, false, 0.95, "Yuv422ToBgr8"},
    {"KezMono16ToMono8", "2448x2048", nullptr, false, 0.95, "Mono16ToMono8"},
    // A colour matrix costs at most 1.5 times the uncorrected demosaic, and still matches OpenCV's.
    {"Raw8ToBgr8_CC", "2448x2048", nullptr, false, 0.67, "Raw8ToBgr8"},
    {"Raw8ToBgr8_CC", "2448x2048", "all", true, 1.0},
    {"Matrix_Raw8ToBgr8", "2448x2048", nullptr, false, 1.0 / 1.5, "Raw8ToBgr8"},
    {"Matrix_Raw16Ex12ToBgr16", "2448x2048", nullptr, false, 1.0 / 1.5, "Raw16Ex12ToBgr12"},
    {"KezRaw8ToBgr8", "2448x2048", nullptr, false, 0.95, "Raw8ToBgr8"},
    {"CygmToBgr8", nullptr, "all", false, 0.5},
    {"CygmTransformToBgr8", nullptr, "all", false, 0.5},
    {"CygmTransformToYuv422", nullptr, "all", false, 0.5},
    {"CygmToBgr8_Bin", nullptr, "all", false, 0.5},
    {"CygmTransformToBgr8_Bin", nullptr, "all", false, 0.5},
    {"CygmToBgr8_3x3", nullptr, nullptr, false, 0.8, "Raw8ToBgr8_3x3"},
    {"CygmTransformToBgr8_3x3", nullptr, nullptr, false, 0.8, "Raw8ToBgr8_3x3"},
    // The integer demosaics make several passes by design: their ratio to the 2x2 demosaic is reported.
    {"Raw8ToBgr8_IntYUV422", nullptr, nullptr, false, 0.0, "Raw8ToBgr8"},
    {"Raw8ToBgr8_IntJQRT", nullptr, nullptr, false, 0.0, "Raw8ToBgr8"},
    {"Raw8ToBgr8_IntJQRTV", nullptr, nullptr, false, 0.0, "Raw8ToBgr8"},
};

bool Matches(const char* wanted, const std::string& value) { return wanted == nullptr || value == wanted; }

}  // namespace

void PrintRatios(const std::vector<Comparison>& table, const Measurements& results, int allThreads) {
    std::printf("\nRatios within this run (bytes/s = bytes read + written per second; all = %d threads)\n",
                allThreads);
    std::printf("%-26s %-10s %-7s %8s %8s %8s  %s\n", "conversion", "frame", "threads", "GiB/s", "/memcpy", "/OpenCV",
                "OpenCV peer");
    for (const Comparison& row : table) {
        const double rate = Rate(results, row.name);
        auto it = results.find(row.name);
        if (it == results.end()) continue;  // filtered out of this run
        if (!it->second.error.empty()) {
            std::printf("%-26s %-10s %-7s  failed: %s\n", row.conversion.c_str(), row.frame.c_str(),
                        row.threads.c_str(), it->second.error.c_str());
            continue;
        }
        std::string peer = row.peerLabel.empty() ? "(none)" : row.peerLabel;
        if (!row.peerLabel.empty() && row.peerName.empty()) peer += " (OpenCV not built in)";
        std::printf("%-26s %-10s %-7s %8.2f %8s %8s  %s\n", row.conversion.c_str(), row.frame.c_str(),
                    row.threads.c_str(), rate / (1024.0 * 1024.0 * 1024.0), Ratio(rate, Rate(results, row.memcpyName)).c_str(),
                    Ratio(rate, Rate(results, row.peerName)).c_str(), peer.c_str());
    }

    std::printf("\nDispatcher against the direct call (1.00 = no cost)\n");
    for (const Comparison& row : table) {
        if (row.directName.empty() || results.count(row.name) == 0) continue;
        std::printf("%-26s %-10s %-7s %8s\n", row.conversion.c_str(), row.frame.c_str(), row.threads.c_str(),
                    Ratio(Rate(results, row.name), Rate(results, row.directName)).c_str());
    }

    std::printf("\n640x480, all threads / one thread (below 1.00: slower on all threads)\n");
    for (const Comparison& all : table) {
        if (all.frame != "640x480" || all.threads != "all") continue;
        for (const Comparison& one : table) {
            if (one.conversion != all.conversion || one.frame != all.frame || one.threads != "one") continue;
            const double a = Rate(results, all.name);
            const double b = Rate(results, one.name);
            if (a <= 0.0 || b <= 0.0) continue;
            std::printf("%-26s %8s%s\n", all.conversion.c_str(), Ratio(a, b).c_str(), a < b ? "  SLOWER" : "");
        }
    }

    std::printf("\nTargets\n");
    for (const Target& target : kTargets) {
        for (const Comparison& row : table) {
            if (row.conversion != target.conversion || !Matches(target.frame, row.frame) ||
                !Matches(target.threads, row.threads) || results.count(row.name) == 0)
                continue;
            const double rate = Rate(results, row.name);
            const std::string otherName = target.againstConversion ? NameOf(table, target.againstConversion, row)
                                          : target.againstPeer       ? row.peerName
                                                                     : row.memcpyName;
            const double other = Rate(results, otherName);
            const char* against = target.againstConversion ? target.againstConversion
                                  : target.againstPeer     ? "OpenCV"
                                                           : "memcpy";
            if (rate <= 0.0 || other <= 0.0) {
                std::printf("%-26s %-10s %-7s /%-6s >= %.2f: not measured\n", row.conversion.c_str(),
                            row.frame.c_str(), row.threads.c_str(), against, target.minimum);
                continue;
            }
            const double ratio = rate / other;
            if (target.minimum <= 0.0) {
                std::printf("%-26s %-10s %-7s /%-6s: %5.2f\n", row.conversion.c_str(), row.frame.c_str(),
                            row.threads.c_str(), against, ratio);
                continue;
            }
            std::printf("%-26s %-10s %-7s /%-6s >= %.2f: %5.2f  %s\n", row.conversion.c_str(), row.frame.c_str(),
                        row.threads.c_str(), against, target.minimum, ratio,
                        ratio >= target.minimum ? "met" : "MISSED");
        }
    }
}

}  // namespace zlvbench

int main(int argc, char** argv) {
    const int allThreads = omp_get_max_threads();

    // A modest default measuring time keeps the whole run near a minute; a
    // --benchmark_min_time given on the command line comes later and wins.
    std::vector<char*> args;
    args.push_back(argv[0]);
    static char defaultMinTime[] = "--benchmark_min_time=0.2";
    args.push_back(defaultMinTime);
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);

    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    const std::vector<zlvbench::Comparison> table = zlvbench::RegisterBenchmarks(allThreads);
    zlvbench::CollectingReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                                : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    zlvbench::PrintRatios(table, reporter.results(), allThreads);
    return 0;
}
