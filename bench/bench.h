// Pieces shared by the benchmark's cases and its report.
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

// Deterministic noise; 16-bit words are masked so that only the low bits are set.
void FillBytes(Buffer& buffer, std::uint32_t seed);
void FillWords(Buffer& buffer, std::uint32_t seed, std::uint16_t mask);

// Sets the thread count of both OpenMP (the library, the memcpy bands) and OpenCV.
void UseThreads(int threads);

// One line of the ratio table: a conversion at one frame size and thread setting, and the
// names of the benchmarks it is compared with (empty when there is none).
struct Comparison {
    std::string conversion;  // e.g. "Raw8ToBgr8"
    std::string frame;       // e.g. "2448x2048"
    std::string threads;     // "all" or "one"
    std::string name;        // the conversion's benchmark
    std::string memcpyName;
    std::string peerName;
    std::string peerLabel;   // e.g. "BayerBG2BGR"
    std::string directName;  // for the dispatcher: the direct call it should match
};

// Registers every benchmark in the order it runs and returns the table's lines.
std::vector<Comparison> RegisterBenchmarks(int allThreads);

// What one benchmark measured: bytes per second (read + written), or why it failed.
struct Measurement {
    double bytesPerSecond = 0.0;
    std::string error;
};

// Keyed by the name the benchmark was registered with.
using Measurements = std::map<std::string, Measurement>;

void PrintRatios(const std::vector<Comparison>& table, const Measurements& results, int allThreads);

}  // namespace zlvbench

#endif
