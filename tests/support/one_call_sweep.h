// Reference sweeps for the one-call converters, which take no output code: one or more destination
// buffers (the colour planes), one source, and a shape (width x height, or a pixel count as count x 1).
// Every run uses guarded buffers with canaries, a read-only source and random prefilled destinations.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"

namespace zlvtest {

using ByteVector = std::vector<uint8_t>;

struct Shape {
    uint32_t width, height;
    size_t Pixels() const { return static_cast<size_t>(width) * height; }
};

inline std::string Describe(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Writes the expected bytes into the prefilled destinations.
using OneCallReference = std::function<void(std::vector<ByteVector>& dsts, const ByteVector& src, Shape)>;
// Calls the converter on the destinations and the source.
using OneCallInvoke = std::function<int32_t(const std::vector<uint8_t*>& dsts, const uint8_t* src, Shape)>;

struct OneCallCase {
    std::string name;
    std::function<size_t(Shape)> sourceBytes;
    std::function<std::vector<size_t>(Shape)> destinationBytes;  // one entry per destination buffer
    OneCallReference reference;
    OneCallInvoke call;
};

struct OneCallRun {
    int32_t status;
    std::vector<ByteVector> dsts;
    bool canariesIntact;
};

// One call on guarded copies of `src` and `prefills`; the source pages are read-only during the call.
inline OneCallRun RunOneCall(const ByteVector& src, const std::vector<ByteVector>& prefills, const Placement& placement,
                             Shape shape, const OneCallInvoke& call)
{
    GuardedBuffer source(src.size(), placement.guard, placement.offset);
    source.assign(src);
    std::vector<std::unique_ptr<CanaryBuffer>> destinations;
    std::vector<uint8_t*> pointers;
    for (const ByteVector& prefill : prefills) {
        destinations.push_back(std::make_unique<CanaryBuffer>(prefill.size(), placement.guard, placement.offset));
        destinations.back()->assign(prefill);
        pointers.push_back(destinations.back()->data());
    }
    int32_t status;
    {
        ScopedReadOnly readOnly(source.data(), src.size());
        status = call(pointers, source.data(), shape);
    }
    OneCallRun run{status, {}, true};
    for (const auto& d : destinations) {
        run.dsts.push_back(d->bytes());
        run.canariesIntact = run.canariesIntact && d->canaryIntact();
    }
    return run;
}

inline std::vector<ByteVector> RandomPrefills(const std::vector<size_t>& sizes, uint32_t& seed)
{
    std::vector<ByteVector> prefills;
    for (size_t size : sizes) prefills.push_back(RandomBytes(size, ++seed));
    return prefills;
}

// Compares every destination; the message names the first buffer that differs.
inline ::testing::AssertionResult SameBuffers(const std::vector<ByteVector>& expected, const std::vector<ByteVector>& actual)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto same = SameBytes(expected[i], actual[i]);
        if (!same) return ::testing::AssertionFailure() << "buffer " << i << ": " << same.message();
    }
    return ::testing::AssertionSuccess();
}

// Every shape at 1, 2, 3 and 7 threads and both placements (large shapes once); reports the first
// failure of the case.
inline void ExpectOneCallMatches(const OneCallCase& t, const std::vector<Shape>& shapes, uint32_t seed)
{
    for (const Shape& shape : shapes) {
        for (int threads : kThreadCounts) {
            for (const Placement& placement : kPlacements) {
                if (!WorthRunning(shape.Pixels(), threads, placement)) continue;
                const ByteVector src = RandomBytes(t.sourceBytes(shape), ++seed);
                const std::vector<ByteVector> prefills = RandomPrefills(t.destinationBytes(shape), seed);
                std::vector<ByteVector> expected = prefills;
                t.reference(expected, src, shape);

                ScopedThreadCount scoped(threads);
                const OneCallRun run = RunOneCall(src, prefills, placement, shape, t.call);
                const auto same = SameBuffers(expected, run.dsts);
                if (run.status != 0 || !same || !run.canariesIntact) {
                    ADD_FAILURE() << t.name << " " << Describe(shape) << ", " << threads << " threads, " << placement.name
                                  << ": status " << run.status << ", canary "
                                  << (run.canariesIntact ? "intact" : "overwritten") << ", " << same.message();
                    return;
                }
            }
        }
    }
}

struct Refusal {
    std::string what;
    OneCallInvoke call;  // receives buffers sized for the case's shape and passes what it refuses
};

// Each refusal gives `expected` (the bad-parameter status unless said otherwise) and writes nothing.
inline void ExpectRefusals(const OneCallCase& t, Shape buffers, const std::vector<Refusal>& refusals,
                           int32_t expected = -7)
{
    uint32_t seed = 0x5EED;
    const ByteVector src = RandomBytes(t.sourceBytes(buffers), seed);
    const std::vector<ByteVector> prefills = RandomPrefills(t.destinationBytes(buffers), seed);
    for (const Refusal& r : refusals) {
        const OneCallRun run = RunOneCall(src, prefills, kPlacements[0], buffers, r.call);
        EXPECT_EQ(run.status, expected) << t.name << ": " << r.what;
        EXPECT_TRUE(SameBuffers(prefills, run.dsts)) << t.name << ": " << r.what;
        EXPECT_TRUE(run.canariesIntact) << t.name << ": " << r.what;
    }
}

// A converter whose destination is its source: one guarded buffer, compared with the reference run
// on a separate copy.
struct InPlaceCase {
    std::string name;
    std::function<size_t(Shape)> bytes;
    std::function<void(ByteVector& dst, const ByteVector& src, Shape)> reference;
    std::function<int32_t(uint8_t* buffer, Shape)> call;
};

inline void ExpectInPlaceMatches(const InPlaceCase& t, const std::vector<Shape>& shapes, uint32_t seed)
{
    for (const Shape& shape : shapes) {
        for (int threads : kThreadCounts) {
            for (const Placement& placement : kPlacements) {
                if (!WorthRunning(shape.Pixels(), threads, placement)) continue;
                const ByteVector src = RandomBytes(t.bytes(shape), ++seed);
                ByteVector expected = src;
                t.reference(expected, src, shape);

                GuardedBuffer buffer(src.size(), placement.guard, placement.offset);
                buffer.assign(src);
                ScopedThreadCount scoped(threads);
                const int32_t status = t.call(buffer.data(), shape);
                const auto same = SameBytes(expected, buffer.bytes());
                if (status != 0 || !same) {
                    ADD_FAILURE() << t.name << " in place " << Describe(shape) << ", " << threads << " threads, "
                                  << placement.name << ": status " << status << ", " << same.message();
                    return;
                }
            }
        }
    }
}

}  // namespace zlvtest
