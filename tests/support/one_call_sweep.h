// Reference sweeps for the one-call converters, which take no output code: one or more destination
// buffers (the colour planes), one source, and a shape (width x height, or a pixel count as count x 1).
// Every run uses guarded buffers with canaries, a read-only source and random prefilled destinations.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "support/kernel_harness.h"

namespace zlvtest {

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

// A one-call on guarded copies of the source and destinations; the source pages are read-only.
inline GuardedRun RunOneCall(const ByteVector& src, const ByteVectors& prefills, const Placement& placement,
                             Shape shape, const OneCallInvoke& call)
{
    return RunGuarded(src, prefills, placement, SourcePages::ReadOnly,
                      [&](const std::vector<uint8_t*>& dsts, const uint8_t* s) { return call(dsts, s, shape); });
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
                const std::vector<ByteVector> prefills = RandomBuffers(t.destinationBytes(shape), seed);
                std::vector<ByteVector> expected = prefills;
                t.reference(expected, src, shape);

                ScopedThreadCount scoped(threads);
                const GuardedRun run = RunOneCall(src, prefills, placement, shape, t.call);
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
    const std::vector<ByteVector> prefills = RandomBuffers(t.destinationBytes(buffers), seed);
    for (const Refusal& r : refusals) {
        const GuardedRun run = RunOneCall(src, prefills, kPlacements[0], buffers, r.call);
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

                ScopedThreadCount scoped(threads);
                const GuardedRun run = RunInPlace(src, placement, [&](uint8_t* image) { return t.call(image, shape); });
                const auto same = SameBytes(expected, run.src);
                if (run.status != 0 || !same) {
                    ADD_FAILURE() << t.name << " in place " << Describe(shape) << ", " << threads << " threads, "
                                  << placement.name << ": status " << run.status << ", " << same.message();
                    return;
                }
            }
        }
    }
}

}  // namespace zlvtest
