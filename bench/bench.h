// Pieces shared by the benchmark's cases, its report and its main.
#ifndef ZLV_BENCH_BENCH_H
#define ZLV_BENCH_BENCH_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zlvbench {

// A 64-byte aligned block whose pages are touched before any timing starts.
class Buffer {
public:
    explicit Buffer(std::size_t bytes);
    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    std::unique_ptr<std::uint8_t, Free> data_;
    std::size_t size_;
};

enum class Library { Zlv, OpenCv, Libyuv, Copy };

// What the report knows of a call of the table.
struct CallInfo {
    std::string name;
    Library library;
    std::string copy;                // the memcpy of the same bytes
    std::vector<std::string> peers;  // the calls it is compared with, nearest first
};

// One measured case: a call at one frame size, thread setting, cache state and load.
struct CaseKey {
    std::string call;
    std::string frame;  // e.g. "2448x2048"
    bool oneThread;
    bool cold;          // 128 MiB read before each call
    int busy;           // application threads spinning on their own work beside the call

    // The benchmark's name, e.g. "Raw8ToBgr8/2448x2048/all/cold/busy2".
    std::string Name() const;
};

// A titled list of cases, printed together.
struct Section {
    std::string title;
    bool passive;  // measured again under OMP_WAIT_POLICY=passive
    std::vector<CaseKey> cases;
};

struct Plan {
    std::map<std::string, CallInfo> calls;
    std::vector<Section> sections;
    std::size_t registered = 0;
};

// Registers the cases with Google Benchmark in the order they run. With `passiveOnly`, only the
// sections measured again under the passive wait policy.
Plan RegisterBenchmarks(int allThreads, bool passiveOnly);

// What one case measured: seconds per call over the repetitions, and the bytes one call moves.
struct Measurement {
    double median = 0.0;
    double fastest = 0.0;
    double slowest = 0.0;
    double bytes = 0.0;
    std::string error;
};

// Keyed by CaseKey::Name().
using Measurements = std::map<std::string, Measurement>;

// Each timed figure is the median of this many repetitions; a cold repetition is one call, a hot
// one as many calls as fill Google Benchmark's minimum time.
constexpr int kRepetitions = 7;

// The targets met and missed, then each section's cases, for the default wait policy; then the
// passive sections when `passive` holds any measurement.
void PrintReport(const Plan& plan, const Measurements& results, const Measurements& passive, int allThreads);

}  // namespace zlvbench

#endif
