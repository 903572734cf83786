// The measured cases: one table of calls (libzlv's and its peers'), the sections that choose
// among them, and the one timing loop that every case runs through.
#include "bench.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <zlv/kez.h>
#include <zlv/zlv.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <thread>

#ifdef ZLV_BENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#ifdef ZLV_BENCH_HAVE_LIBYUV
#include <libyuv.h>
#endif

namespace zlvbench {

// The size is rounded up because aligned_alloc wants a multiple of the alignment: 100 bytes become
// (100 + 63) / 64 * 64 = 128. size_ keeps the 100 asked for, so loops over size() stop at the
// requested end.
Buffer::Buffer(std::size_t bytes) : size_(bytes) {
    std::size_t rounded = (bytes + 63) / 64 * 64;
    // A request for 0 bytes still takes one 64-byte block. aligned_alloc may answer null to a size
    // of 0, and the check below would take that for a failed allocation.
    auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(64, rounded == 0 ? 64 : rounded));
    if (p == nullptr) {
        std::fprintf(stderr, "zlv_bench: cannot allocate %zu bytes\n", bytes);
        std::abort();
    }
    // Writing the block makes the system back its pages now, so that a timed call does not pay for
    // page faults. It also leaves the block all zero, which FillBuffer relies on for Fill::Zero.
    std::memset(p, 0, rounded);
    data_.reset(p);
}

// The block comes from aligned_alloc, so it must go back through free; the default deleter of
// unique_ptr would use delete.
void Buffer::Free::operator()(std::uint8_t* p) const { std::free(p); }

// The name is the identity of a case: registration drops a second case of the same name, and the
// measurements are keyed by it. A new field that tells cases apart must therefore show up here, or
// its cases merge. With busy at 0 no suffix is added, as in "Raw8ToBgr8/640x480/one/hot".
std::string CaseKey::Name() const {
    std::string name = call + "/" + frame + (oneThread ? "/one" : "/all") + (cold ? "/cold" : "/hot");
    if (busy > 0) name += "/busy" + std::to_string(busy);
    return name;
}

namespace {

// The label goes into the case's name as it stands and is not derived from the two numbers, so it
// has to be kept in step with them by hand.
struct Frame {
    const char* label;
    std::uint32_t width;
    std::uint32_t height;
};

// The frames have even sides, and their pixel counts are multiples of 8, so that packed sources
// fill whole bytes: 16x12 is 192 pixels, which take 240 bytes at 10 bits and 288 at 12. A new
// frame should keep to this, since the byte counts are found by integer division.
const Frame kLarge{"2448x2048", 2448, 2048};
const Frame kVga{"640x480", 640, 480};
const Frame kSmallest{"16x12", 16, 12};
const Frame kTiny{"64x48", 64, 48};
const Frame kQvga{"320x240", 320, 240};

// What a call sees of its case.
struct Buffers {
    // Both pointers are borrowed. RunCase takes them from the shared buffers or from its own
    // scratch block, which outlive the bound call.
    std::uint8_t* dst;
    std::uint8_t* src;
    std::uint32_t width;
    std::uint32_t height;
    // Width times height, for the calls that take a count of pixels instead of the frame's two
    // sides.
    std::uint32_t pixels;
};

// A call bound to its buffers (and whatever records or handles it needs); returns a ZlvErrorType.
using BoundCall = std::function<ZlvErrorType()>;
using Binder = std::function<BoundCall(const Buffers&)>;

using PlainCall = ZlvErrorType (*)(const Buffers&);
// Turns a lambda without captures into a Binder. The inner closure holds its own copy of b,
// because RunCase passes a temporary that is gone by the time the bound call runs.
Binder Plain(PlainCall f) {
    return [f](const Buffers& b) -> BoundCall { return [f, b] { return f(b); }; };
}

// A status of another family as the benchmark reads one: anything but 0 is a failed call.
ZlvErrorType FromStatus(long status) { return status == 0 ? ZlvErrorSuccess : ZlvErrorInternalFault; }

// Zero leaves a buffer as its constructor made it, Bytes puts noise in each byte, and Words12
// writes 16-bit words with the top 4 bits clear.
enum class Fill { Zero, Bytes, Words12 };

// One row of the table. The name must be unique, as FindCall stops at the first match and the
// plan's map of calls is keyed by it.
struct Call {
    const char* name;
    Library library;
    Fill source;
    std::size_t srcBitsPerPixel;  // bits, so that packed sources of 10 or 12 bits fit
    // Counted per source pixel, also where the output has fewer pixels: halving the width of a
    // 24-bit image gives 12 bits here. Both bit counts set the size of the buffers, so a value too
    // small lets the call write past its destination.
    std::size_t dstBitsPerPixel;
    Binder bind;
    std::vector<const char*> peers;  // nearest first; a peer of libyuv is measured on one thread
    bool writesSource = false;       // the source is scratch: refilled, untimed, before each call
};

// A typical sensor-to-sRGB matrix, made once and kept for the whole run.
ZlvColorCorrectionHandle CorrectionHandle(bool int16) {
    // Each run of three coefficients adds up to 1, as in 1.62 - 0.41 - 0.21 = 1.00.
    static const float kMatrix[9] = {1.62f, -0.41f, -0.21f, -0.27f, 1.48f, -0.21f, -0.04f, -0.58f, 1.62f};
    static ZlvColorCorrectionHandle handles[2] = {nullptr, nullptr};
    // One slot for each of the two coefficient types. The reference lets the creating call write
    // straight into the static array, so that later cases find the handle there and do not make it
    // again.
    ZlvColorCorrectionHandle& handle = handles[int16 ? 1 : 0];
    if (!handle) {
        if (int16)
            ZlvCreateColorCorrectionMatrix_Int16(kMatrix, &handle);
        else
            ZlvCreateColorCorrectionMatrix_Int8(kMatrix, &handle);
    }
    return handle;
}

// Fills both records while binding, outside the timing, so that the timed part is the one call of
// ZlvImageTransform.
BoundCall BindDispatcher(const Buffers& b) {
    ZlvImageRecord in{};
    ZlvImageRecord out{};
    in.Size = sizeof(ZlvImageRecord);
    out.Size = sizeof(ZlvImageRecord);
    ZlvErrorType r = ZlvSetImageInfoFromPixelFormat(0x0108000Bu /* BayerBG8 */, b.width, b.height, &in);
    if (r == ZlvErrorSuccess) r = ZlvSetImageInfoOutput(ZlvSimpleImageFormatBgr8, b.width, b.height, &out);
    // A failed setup still yields a call, one that only returns the error. RunCase makes a first
    // untimed call and checks it, so the failure ends up as that case's error message.
    if (r != ZlvErrorSuccess) return [r] { return r; };
    in.Data = b.src;
    out.Data = b.dst;
    // The closure owns copies of the records, and it is mutable because ZlvImageTransform is given
    // pointers to them that are not const.
    return [in, out]() mutable { return ZlvImageTransform(&in, &out, nullptr, 0); };
}

// The dispatcher with a colour-matrix option of a typical camera correction, between records filled
// by hand: a BGGR source of `bitsPerPixel` (`bitsUsed` at the low end of little-endian words when 16)
// into a BGR destination of `outBitsPerPixel`.
Binder BindMatrixDispatcher(std::uint32_t bitsPerPixel, std::uint32_t bitsUsed, std::uint32_t outBitsPerPixel) {
    // Runs once per binding and copies the three bit counts, since the closure outlives this
    // function. The table uses it for 8-bit raw to 24-bit BGR, and for 12 bits in 16-bit words to
    // 48-bit BGR, which is 16 bits a channel.
    return [=](const Buffers& b) -> BoundCall {
        ZlvImageRecord in{};
        ZlvImageRecord out{};
        in.Size = out.Size = sizeof(ZlvImageRecord);
        in.Data = b.src;
        out.Data = b.dst;
        in.ImageInfo.Width = out.ImageInfo.Width = b.width;
        in.ImageInfo.Height = out.ImageInfo.Height = b.height;
        in.ImageInfo.PixelInfo = ZlvPixelInfo{bitsPerPixel, bitsUsed, 1, 0, ZlvPixelLayoutRaw, ZlvBayerPatternBggr};
        out.ImageInfo.PixelInfo = ZlvPixelInfo{outBitsPerPixel, outBitsPerPixel, 1, 0, ZlvPixelLayoutBgr, 0};
        // Here too each run of three adds up to 1: 0.04 - 0.58 + 1.54 = 1.00.
        const float matrix[9] = {1.62f, -0.43f, -0.19f, -0.27f, 1.51f, -0.24f, 0.04f, -0.58f, 1.54f};
        ZlvTransformOption option{};
        ZlvSetColorCorrectionMatrix3x3(matrix, &option);
        // Records and option are kept by value, so the three addresses passed point into the
        // closure itself and stay valid from call to call. The final 1 is the number of options.
        return [in, out, option]() mutable { return ZlvImageTransform(&in, &out, &option, 1); };
    };
}

// int16 selects the handle and f is the call that uses it, so the two must agree: the 8-bit call
// is bound with false and the 16-bit one with true. The handle is fetched while binding, which
// keeps its creation out of the timed call.
Binder BindCorrected(bool int16, ZlvErrorType (*f)(const Buffers&, ZlvColorCorrectionHandle)) {
    return [=](const Buffers& b) -> BoundCall {
        const ZlvColorCorrectionHandle handle = CorrectionHandle(int16);
        return [=] { return f(b, handle); };
    };
}

// A memcpy of `bitsPerPixel` per pixel; with more than one thread each thread copies one
// contiguous band, as a row-band conversion would.
Binder BindCopy(std::size_t bitsPerPixel) {
    return [bitsPerPixel](const Buffers& b) -> BoundCall {
        // The product is formed before the division, so that widths that are not whole bytes work:
        // 640x480 pixels at 9 bits are 307200 * 9 / 8 = 345600 bytes.
        const std::size_t bytes = std::size_t{b.pixels} * bitsPerPixel / 8;
        return [b, bytes] {
            // Read at each call, so it follows the count that UseThreads set for the case. One
            // thread takes the plain memcpy below and pays nothing for a parallel region.
            const int threads = omp_get_max_threads();
            if (threads == 1) {
                std::memcpy(b.dst, b.src, bytes);
                return ZlvErrorSuccess;
            }
#pragma omp parallel num_threads(threads)
            {
                const std::size_t t = static_cast<std::size_t>(omp_get_thread_num());
                // The size of the team that really started, which may be smaller than the number
                // requested. Dividing by the requested number would then leave the last bands
                // uncopied.
                const std::size_t n = static_cast<std::size_t>(omp_get_num_threads());
                // Inner borders are rounded down to 64 bytes, so that no two threads write to one
                // cache line of the aligned destination. For 614400 bytes and 7 threads, the
                // second band starts at 87771 rounded down to 87744.
                const std::size_t begin = t == 0 ? 0 : (bytes * t / n) & ~std::size_t{63};
                // The end of a band is the formula for the start of the next, so there is neither
                // gap nor overlap, and the last band runs to the exact end to take in the
                // remainder. On tiny frames a band can be empty: with 384 bytes and 8 threads, the
                // first one ends at 48 rounded down to 0, and its memcpy copies nothing.
                const std::size_t end = t + 1 == n ? bytes : (bytes * (t + 1) / n) & ~std::size_t{63};
                std::memcpy(b.dst + begin, b.src + begin, end - begin);
            }
            return ZlvErrorSuccess;
        };
    };
}

#ifdef ZLV_BENCH_HAVE_OPENCV
// OpenCV over the case's own buffers; a call that reallocates its destination is a failure.
Binder BindOpenCv(int srcType, int dstType, void (*f)(const cv::Mat&, cv::Mat&)) {
    // The Mat headers are built over the case's memory without copying pixels, and they are made
    // while binding, so that the timed call is the conversion alone.
    return [=](const Buffers& b) -> BoundCall {
        const int rows = static_cast<int>(b.height), cols = static_cast<int>(b.width);
        const cv::Mat in(rows, cols, srcType, b.src);
        cv::Mat out(rows, cols, dstType, b.dst);
        // The closure copies the headers, not the pixels, so its out still refers to the
        // destination. It is mutable because f takes out as a reference it may change.
        return [=]() mutable {
            f(in, out);
            // OpenCV allocates a new block when the size or type of the output differs from what
            // it needs. The data pointer then no longer equals b.dst, which shows a dstType that
            // does not fit the conversion; its time would include the allocation.
            return out.data == b.dst ? ZlvErrorSuccess : ZlvErrorInternalFault;
        };
    };
}
#endif

// The calls, each with its source, its traffic and its nearest peers. The OpenCV and libyuv
// entries exist only when the benchmark was built with them.
const std::vector<Call>& Calls() {
    // Built on the first use and constant from then on. The registered cases hold pointers into
    // this vector, so it must not grow or be reordered after registration.
    static const std::vector<Call> calls = {
        {"Raw8ToBgr8", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) {
             return ZlvRaw8ImageTransform(b.dst, b.src, b.width, b.height, OutputBgr8, ZlvBayerPatternBggr);
         }),
         {"OpenCV_BayerBG2BGR"}},
        {"Raw8ToBgra8", Library::Zlv, Fill::Bytes, 8, 32,
         Plain([](const Buffers& b) {
             return ZlvRaw8ImageTransform(b.dst, b.src, b.width, b.height, OutputBgra8, ZlvBayerPatternBggr);
         }),
         {"OpenCV_BayerBG2BGRA"}},
        {"Raw8ToMono8", Library::Zlv, Fill::Bytes, 8, 8,
         Plain([](const Buffers& b) {
             return ZlvRaw8ImageTransform(b.dst, b.src, b.width, b.height, OutputMono8, ZlvBayerPatternBggr);
         }),
         {"OpenCV_BayerBG2GRAY"}},
        {"Raw8ToYuv422", Library::Zlv, Fill::Bytes, 8, 16,
         Plain([](const Buffers& b) {
             return ZlvRaw8ImageTransform(b.dst, b.src, b.width, b.height, OutputYuv422, ZlvBayerPatternBggr);
         }),
         {}},
        {"Rgb8ToMono8", Library::Zlv, Fill::Bytes, 24, 8,
         Plain([](const Buffers& b) { return ZlvRGB8ImageTransform(b.dst, b.src, b.pixels, OutputMono8); }),
         {"OpenCV_RGB2GRAY"}},
        {"Rgb8ToBgr8", Library::Zlv, Fill::Bytes, 24, 24,
         Plain([](const Buffers& b) { return ZlvRGB8ImageTransform(b.dst, b.src, b.pixels, OutputBgr8); }),
         {"OpenCV_RGB2BGR", "libyuv_RAWToRGB24"}},
        {"Rgb8ToBgra8", Library::Zlv, Fill::Bytes, 24, 32,
         Plain([](const Buffers& b) { return ZlvRGB8ImageTransform(b.dst, b.src, b.pixels, OutputBgra8); }),
         {"libyuv_RAWToARGB"}},
        {"Mono8ToBgr8", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) { return ZlvY8ImageTransform(b.dst, b.src, b.pixels, OutputBgr8); }),
         {"OpenCV_GRAY2BGR"}},
        {"Mono8ToBgra8", Library::Zlv, Fill::Bytes, 8, 32,
         Plain([](const Buffers& b) { return ZlvY8ImageTransform(b.dst, b.src, b.pixels, OutputBgra8); }),
         {"OpenCV_GRAY2BGRA"}},
        {"Mono12ToMono8", Library::Zlv, Fill::Words12, 16, 8,
         Plain([](const Buffers& b) { return ZlvY12ImageTransformLE(b.dst, b.src, b.pixels, OutputMono8); }),
         {"OpenCV_ConvertTo16Uto8U"}},
        {"Yuv422ToBgr8", Library::Zlv, Fill::Bytes, 16, 24,
         Plain([](const Buffers& b) { return ZlvYUV422ImageTransform(b.dst, b.src, b.pixels, OutputBgr8); }),
         {"OpenCV_YUV2BGR_UYVY"}},
        {"Yuv422ToBgra8", Library::Zlv, Fill::Bytes, 16, 32,
         Plain([](const Buffers& b) { return ZlvYUV422ImageTransform(b.dst, b.src, b.pixels, OutputBgra8); }),
         {"libyuv_UYVYToARGB"}},
        {"KezYuv422ToBgr8", Library::Zlv, Fill::Bytes, 16, 24,
         Plain([](const Buffers& b) {
             // FromStatus folds each nonzero status into one error, so the number shown for a
             // failed call of this family is not the one it returned.
             return FromStatus(KEZ_YUV422ImageTransform(b.dst, b.src, b.pixels, OutputBgr8));
         }),
         {"Yuv422ToBgr8"}},
        {"Yuv422ToMono8", Library::Zlv, Fill::Bytes, 16, 8,
         Plain([](const Buffers& b) { return ZlvYUV422ImageTransform(b.dst, b.src, b.pixels, OutputMono8); }),
         {}},
        {"Yuv411ToBgr8", Library::Zlv, Fill::Bytes, 12, 24,
         Plain([](const Buffers& b) { return ZlvYUV411ImageTransform(b.dst, b.src, b.pixels, OutputBgr8); }),
         {}},
        {"Yuv444ToBgr8", Library::Zlv, Fill::Bytes, 24, 24,
         Plain([](const Buffers& b) { return ZlvYUV444ImageTransform(b.dst, b.src, b.pixels, OutputBgr8); }),
         {}},
        {"Mono12pToMono8", Library::Zlv, Fill::Bytes, 12, 8,
         Plain([](const Buffers& b) { return ZlvY12pImageTransform(b.dst, b.src, b.pixels, OutputMono8); }),
         {}},
        {"Mono12pToMono12", Library::Zlv, Fill::Bytes, 12, 16,
         Plain([](const Buffers& b) { return ZlvY12pImageTransform(b.dst, b.src, b.pixels, OutputMono12); }),
         {}},
        {"Mono10pToMono8", Library::Zlv, Fill::Bytes, 10, 8,
         Plain([](const Buffers& b) { return ZlvY10pImageTransform(b.dst, b.src, b.pixels, OutputMono8); }),
         {}},
        {"Mono10pToMono10", Library::Zlv, Fill::Bytes, 10, 16,
         Plain([](const Buffers& b) { return ZlvY10pImageTransform(b.dst, b.src, b.pixels, OutputMono10); }),
         {}},
        {"Mono16ExToMono8", Library::Zlv, Fill::Words12, 16, 8,  // 12 bits at the low end of big-endian words
         Plain([](const Buffers& b) {
             // Built inside the call, so its setup is part of the timed work; for a handful of
             // small fields that is negligible beside a frame.
             const Container16Params words{0, 1, 12, 1, 0};
             return ZlvY16ImageTransformEx(b.dst, b.src, b.pixels, OutputMono8, &words);
         }),
         {}},
        {"Mono16ToMono8", Library::Zlv, Fill::Bytes, 16, 8,
         Plain([](const Buffers& b) { return ZlvY16ToY8(b.dst, b.src, b.pixels); }),
         {"OpenCV_ConvertTo16Uto8U_256", "libyuv_Convert16To8Plane"}},
        {"KezMono16ToMono8", Library::Zlv, Fill::Bytes, 16, 8,
         Plain([](const Buffers& b) { return FromStatus(KEZ_Y16ToY8(b.dst, b.src, b.pixels)); }),
         {"Mono16ToMono8"}},
        {"ResampleBgr8Half", Library::Zlv, Fill::Bytes, 24, 12,  // each BGR8 row to half its width, linear
         Plain([](const Buffers& b) {
             const auto width = static_cast<std::int32_t>(b.width), rows = static_cast<std::int32_t>(b.height);
             // The output row has half the pixels of the input row, 3 bytes each: 2448 pixels
             // become 1224, or 3672 bytes, which matches the 12 destination bits per source pixel
             // in this row of the table.
             const std::int32_t r = ZlvResampleScanlines(b.dst, b.src, width / 2, width, rows, 3, 1, 2.0f, 1.0f);
             // This call reports success as 1, which has to be translated because RunCase takes
             // only ZlvErrorSuccess as success.
             return r == 1 ? ZlvErrorSuccess : r;
         }),
         {}},
        {"FlipBgr8Mirror", Library::Zlv, Fill::Bytes, 24, 24,  // in place in the destination: each byte read and written
         Plain([](const Buffers& b) { return ZlvFlip(b.dst, b.width, b.height, 1, 4); }),
         {}},
        {"Raw16ToBgr8", Library::Zlv, Fill::Bytes, 16, 24,
         Plain([](const Buffers& b) {
             return ZlvRaw16ImageTransform(b.dst, b.src, b.width, b.height, OutputBgr8, ZlvBayerPatternBggr);
         }),
         {}},
        {"Raw16ToBgr16", Library::Zlv, Fill::Bytes, 16, 48,
         Plain([](const Buffers& b) {
             return ZlvRaw16ImageTransform(b.dst, b.src, b.width, b.height, OutputBgr16, ZlvBayerPatternBggr);
         }),
         {}},
        {"Raw16Ex12ToBgr8", Library::Zlv, Fill::Words12, 16, 24,  // 12 bits at the low end of little-endian words
         Plain([](const Buffers& b) {
             // The third field is the number of used bits and the fourth the byte order: 0 here, 1
             // in the big-endian entry that follows.
             const Container16Params words{0, 1, 12, 0, ZlvBayerPatternBggr};
             return ZlvRaw16ImageTransformEx(b.dst, b.src, b.width, b.height, OutputBgr8, &words);
         }),
         {}},
        {"Raw16Ex12BEToBgr8", Library::Zlv, Fill::Words12, 16, 24,  // the same, big-endian words
         Plain([](const Buffers& b) {
             const Container16Params words{0, 1, 12, 1, ZlvBayerPatternBggr};
             return ZlvRaw16ImageTransformEx(b.dst, b.src, b.width, b.height, OutputBgr8, &words);
         }),
         {}},
        {"Raw16Ex12ToMono8", Library::Zlv, Fill::Words12, 16, 8,
         Plain([](const Buffers& b) {
             // The same words as for Raw16Ex12ToBgr8, so the two results differ only by the output
             // that is made from them.
             const Container16Params words{0, 1, 12, 0, ZlvBayerPatternBggr};
             return ZlvRaw16ImageTransformEx(b.dst, b.src, b.width, b.height, OutputMono8, &words);
         }),
         {}},
        {"Raw16Ex12ToBgr12", Library::Zlv, Fill::Words12, 16, 48,
         Plain([](const Buffers& b) {
             const Container16Params words{0, 1, 12, 0, ZlvBayerPatternBggr};
             return ZlvRaw16ImageTransformEx(b.dst, b.src, b.width, b.height, OutputBgr12, &words);
         }),
         {}},
        {"Raw8ToBgr8_3x3", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) {
             return ZlvRaw8ImageTransform_3x3(b.dst, b.src, b.width, b.height, OutputBgr8, ZlvBayerPatternBggr);
         }),
         {"OpenCV_BayerBG2BGR"}},
        {"Raw12PackedToBgr8", Library::Zlv, Fill::Bytes, 12, 24,
         Plain([](const Buffers& b) {
             return ZlvRaw12ImageTransform(b.dst, b.src, b.width, b.height, OutputBgr8, ZlvBayerPatternBggr, 12);
         }),
         {}},
        {"Raw12pToBgr8", Library::Zlv, Fill::Bytes, 12, 24,
         Plain([](const Buffers& b) {
             return ZlvRaw12pImageTransform(b.dst, b.src, b.width, b.height, OutputBgr8, ZlvBayerPatternBggr, 12);
         }),
         {"Raw8ToBgr8"}},
        {"Raw10pToBgr8", Library::Zlv, Fill::Bytes, 10, 24,
         Plain([](const Buffers& b) {
             return ZlvRaw10pImageTransform(b.dst, b.src, b.width, b.height, OutputBgr8, ZlvBayerPatternBggr, 10);
         }),
         {}},
        {"Raw8ToBgr8_IntYUV422", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) {
             // The trailing true in this row marks the source as scratch. RunCase then gives the
             // call a private copy and restores it before each call, so the shared source that
             // Raw8ToBgr8 reads stays intact.
             return ZlvRaw8ImageTransform_IntYUV422(b.dst, b.src, b.width, b.height, OutputBgr8, ZlvBayerPatternBggr);
         }),
         {"Raw8ToBgr8"}, true},
        {"Raw8ToBgr8_IntJQRT", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) {
             return ZlvRaw8ImageTransform_IntJQRT(b.dst, b.src, b.width, b.height, OutputBgr8, ZlvBayerPatternBggr);
         }),
         {"Raw8ToBgr8"}, true},
        {"Raw8ToBgr8_IntJQRTV", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) {
             return ZlvRaw8ImageTransform_IntJQRTV(b.dst, b.src, b.width, b.height, OutputBgr8, ZlvBayerPatternBggr);
         }),
         {"Raw8ToBgr8"}, true},
        {"Raw8ToBgr8_IntJQRT_OneCall", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) { return ZlvRaw8ToBGR_IntJQRT(b.dst, b.src, b.width, b.height, ZlvBayerPatternBggr); }),
         {"OpenCV_BayerBG2BGR_EA"}, true},
        {"CygmToBgr8", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) { return ZlvIRaw8CYGMToBGR(b.dst, b.src, b.width, b.height); }),
         {"Raw8ToBgr8"}},
        {"CygmTransformToBgr8", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) { return ZlvIRaw8CYGMImageTransform(b.dst, b.src, b.width, b.height, OutputBgr8, 0); }),
         {}},
        {"CygmTransformToYuv422", Library::Zlv, Fill::Bytes, 8, 16,
         Plain([](const Buffers& b) {
             return ZlvIRaw8CYGMImageTransform(b.dst, b.src, b.width, b.height, OutputYuv422, 0);
         }),
         {}},
        {"CygmToBgr8_3x3", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) { return ZlvIRaw8CYGMToBGR_3x3(b.dst, b.src, b.width, b.height); }),
         {"Raw8ToBgr8_3x3"}},
        {"CygmTransformToBgr8_3x3", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) {
             return ZlvIRaw8CYGMImageTransform_3x3(b.dst, b.src, b.width, b.height, OutputBgr8, 0);
         }),
         {"Raw8ToBgr8_3x3"}},
        {"CygmToBgr8_Bin", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) { return ZlvIRaw8CYGMToBGR_Bin(b.dst, b.src, b.width, b.height); }),
         {}},
        {"CygmTransformToBgr8_Bin", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) {
             return ZlvIRaw8CYGMImageTransform_Bin(b.dst, b.src, b.width, b.height, OutputBgr8);
         }),
         {}},
        // The front ends over the 2x2 demosaic: each costs only its checks beside the direct call.
        {"ImageTransform_Raw8ToBgr8", Library::Zlv, Fill::Bytes, 8, 24, BindDispatcher, {"Raw8ToBgr8"}},
        {"Raw8ToBgr8_OneCall", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) { return ZlvRaw8ToBGR(b.dst, b.src, b.width, b.height, ZlvBayerPatternBggr); }),
         {"Raw8ToBgr8"}},
        {"KezRaw8ToBgr8", Library::Zlv, Fill::Bytes, 8, 24,
         Plain([](const Buffers& b) {
             return FromStatus(KEZ_Raw8ImageTransform(b.dst, b.src, b.width, b.height, OutputBgr8, ZlvBayerPatternBggr));
         }),
         {"Raw8ToBgr8"}},
        {"Matrix_Raw8ToBgr8", Library::Zlv, Fill::Bytes, 8, 24, BindMatrixDispatcher(8, 8, 24), {"Raw8ToBgr8"}},
        {"Matrix_Raw16Ex12ToBgr16", Library::Zlv, Fill::Words12, 16, 48, BindMatrixDispatcher(16, 12, 48),
         {"Raw16Ex12ToBgr12"}},
        {"Raw8ToBgr8_CC", Library::Zlv, Fill::Bytes, 8, 24,
         BindCorrected(false,
                       [](const Buffers& b, ZlvColorCorrectionHandle h) {
                           return ZlvRaw8ToBGR_CC(b.dst, b.src, b.width, b.height, ZlvBayerPatternBggr, h);
                       }),
         {"Raw8ToBgr8", "OpenCV_BayerBG2BGR"}},
        {"Raw16ToBgr16_CC", Library::Zlv, Fill::Bytes, 16, 48,  // big-endian words, the top 12 bits kept
         BindCorrected(true,
                       [](const Buffers& b, ZlvColorCorrectionHandle h) {
                           return ZlvRaw16ToBGR16_CC(b.dst, b.src, b.width, b.height, ZlvBayerPatternBggr, 4, h);
                       }),
         {}},
#ifdef ZLV_BENCH_HAVE_OPENCV
        {"OpenCV_BayerBG2BGR", Library::OpenCv, Fill::Bytes, 8, 24,
         BindOpenCv(CV_8UC1, CV_8UC3, [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_BayerBG2BGR); }),
         {}},
        {"OpenCV_BayerBG2BGRA", Library::OpenCv, Fill::Bytes, 8, 32,
         BindOpenCv(CV_8UC1, CV_8UC4, [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_BayerBG2BGRA); }),
         {}},
        {"OpenCV_BayerBG2BGR_EA", Library::OpenCv, Fill::Bytes, 8, 24,
         BindOpenCv(CV_8UC1, CV_8UC3,
                    [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_BayerBG2BGR_EA); }),
         {}, true},
        {"OpenCV_BayerBG2GRAY", Library::OpenCv, Fill::Bytes, 8, 8,
         BindOpenCv(CV_8UC1, CV_8UC1, [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_BayerBG2GRAY); }),
         {}},
        {"OpenCV_RGB2GRAY", Library::OpenCv, Fill::Bytes, 24, 8,
         BindOpenCv(CV_8UC3, CV_8UC1, [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_RGB2GRAY); }),
         {}},
        {"OpenCV_RGB2BGR", Library::OpenCv, Fill::Bytes, 24, 24,
         BindOpenCv(CV_8UC3, CV_8UC3, [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_RGB2BGR); }),
         {}},
        {"OpenCV_GRAY2BGR", Library::OpenCv, Fill::Bytes, 8, 24,
         BindOpenCv(CV_8UC1, CV_8UC3, [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_GRAY2BGR); }),
         {}},
        {"OpenCV_GRAY2BGRA", Library::OpenCv, Fill::Bytes, 8, 32,
         BindOpenCv(CV_8UC1, CV_8UC4, [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_GRAY2BGRA); }),
         {}},
        {"OpenCV_YUV2BGR_UYVY", Library::OpenCv, Fill::Bytes, 16, 24,
         BindOpenCv(CV_8UC2, CV_8UC3, [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_YUV2BGR_UYVY); }),
         {}},
        {"OpenCV_ConvertTo16Uto8U", Library::OpenCv, Fill::Words12, 16, 8,
         BindOpenCv(CV_16UC1, CV_8UC1, [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8U, 1.0 / 16.0); }),
         {}},
        {"OpenCV_ConvertTo16Uto8U_256", Library::OpenCv, Fill::Bytes, 16, 8,
         BindOpenCv(CV_16UC1, CV_8UC1, [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8U, 1.0 / 256.0); }),
         {}},
#endif
#ifdef ZLV_BENCH_HAVE_LIBYUV
        {"libyuv_UYVYToARGB", Library::Libyuv, Fill::Bytes, 16, 32,
         Plain([](const Buffers& b) {
             // The strides are in bytes: for a width of 640, the UYVY rows are 1280 bytes apart
             // and the ARGB rows 2560. The rows are packed without padding, as the buffers are
             // sized for exactly that.
             const int w = static_cast<int>(b.width);
             return FromStatus(libyuv::UYVYToARGB(b.src, 2 * w, b.dst, 4 * w, w, static_cast<int>(b.height)));
         }),
         {}},
        {"libyuv_RAWToARGB", Library::Libyuv, Fill::Bytes, 24, 32,
         Plain([](const Buffers& b) {
             const int w = static_cast<int>(b.width);
             return FromStatus(libyuv::RAWToARGB(b.src, 3 * w, b.dst, 4 * w, w, static_cast<int>(b.height)));
         }),
         {}},
        {"libyuv_RAWToRGB24", Library::Libyuv, Fill::Bytes, 24, 24,
         Plain([](const Buffers& b) {
             const int w = static_cast<int>(b.width);
             return FromStatus(libyuv::RAWToRGB24(b.src, 3 * w, b.dst, 3 * w, w, static_cast<int>(b.height)));
         }),
         {}},
        {"libyuv_Convert16To8Plane", Library::Libyuv, Fill::Bytes, 16, 8,  // scale 256: the top 8 bits of 16
         Plain([](const Buffers& b) -> ZlvErrorType {
             const int w = static_cast<int>(b.width);
             // Here the source stride counts 16-bit elements, not bytes, so it is w and not 2 * w.
             // The cast is aligned because the buffer starts on a 64-byte border.
             libyuv::Convert16To8Plane(reinterpret_cast<const std::uint16_t*>(b.src), w, b.dst, w, 256, w,
                                       static_cast<int>(b.height));
             return ZlvErrorSuccess;
         }),
         {}},
#endif
    };
    return calls;
}

// The memcpy of a call's bytes read and written: half of them copied, so that the traffic is equal.
std::deque<Call>& Copies() {
    // A deque, because adding at its end leaves the existing elements where they are. Cases keep
    // pointers to these entries while further copies are still being added, and a vector would
    // move them.
    static std::deque<Call> copies;
    return copies;
}

// Looks through the table first and the copies made so far second. Null is an ordinary answer: a
// peer of OpenCV or libyuv is not in the table when the benchmark was built without that library.
const Call* FindCall(const std::string& name) {
    for (const Call& c : Calls())
        if (name == c.name) return &c;
    for (const Call& c : Copies())
        if (name == c.name) return &c;
    return nullptr;
}

const Call& CopyOf(const Call& call) {
    // Raw8ToBgr8 reads 8 bits and writes 24, so its copy moves (8 + 24) / 2 = 16 bits per pixel:
    // 16 read and 16 written make the same 32. The name carries this total, here Memcpy_32bpp. An
    // odd sum would lose a bit in the division.
    const std::size_t half = (call.srcBitsPerPixel + call.dstBitsPerPixel) / 2;
    const std::string name = "Memcpy_" + std::to_string(2 * half) + "bpp";
    // Calls with equal traffic share one copy: Rgb8ToMono8, with 24 bits in and 8 out, also gets
    // Memcpy_32bpp.
    if (const Call* found = FindCall(name)) return *found;
    // A deque for the same reason as the copies: c_str() must stay valid, and a vector that grows
    // would move short strings together with their characters.
    static std::deque<std::string> names;  // the table's names are C strings that live for the run
    names.push_back(name);
    Copies().push_back(Call{names.back().c_str(), Library::Copy, Fill::Bytes, half, half, BindCopy(half), {}});
    return Copies().back();
}

// Deterministic noise; 16-bit words are masked so that only the low 12 bits are set.
void FillBuffer(Buffer& buffer, Fill fill) {
    // The fixed start value gives the same bytes in each run, so that results can be compared
    // between runs. It must not be 0, because the shifts and xors below would then yield 0
    // forever.
    std::uint32_t state = 0x9E3779B9u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    // Fill::Zero matches neither branch, as the constructor of Buffer has already cleared the
    // block.
    if (fill == Fill::Bytes) {
        for (std::size_t i = 0; i < buffer.size(); ++i) buffer.data()[i] = static_cast<std::uint8_t>(next() >> 24);
    } else if (fill == Fill::Words12) {
        // The bound i + 1 keeps the two-byte write inside the buffer; with an odd size, the last
        // byte stays 0.
        for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
            // The mask clears the top 4 bits, so 0xABCD becomes 0x0BCD.
            const std::uint16_t w = static_cast<std::uint16_t>(next() >> 16) & 0x0FFF;
            std::memcpy(buffer.data() + i, &w, 2);
        }
    }
}

// Buffers are made once for each filling and size and shared by the cases, so that the repeated
// runs of a case spend no time filling.
Buffer& SharedBuffer(Fill fill, std::size_t bytes) {
    // A map keeps its elements in place, so the references handed out stay valid while others are
    // added. The table's sources use Bytes or Words12 and destinations use Zero, so the two get
    // separate blocks even at equal sizes, as for Raw8ToMono8.
    static std::map<std::pair<Fill, std::size_t>, Buffer> buffers;
    auto it = buffers.find({fill, bytes});
    if (it == buffers.end()) {
        // Reached only after the lookup has failed, because the Buffer argument allocates and
        // clears its memory before emplace looks at the key. The buffer is filled after it has
        // been moved into the map.
        it = buffers.emplace(std::make_pair(fill, bytes), Buffer(bytes)).first;
        FillBuffer(it->second, fill);
    }
    return it->second;
}

// Evicts every cache level, as a frame fresh from the camera finds them: a read of 128 MiB, on the
// calling thread. Threads of its own would share the cores with the OpenMP team's idle workers and leave
// them stacked on a few cores for the timed call.
int gAllThreads = 1;
void EvictCaches() {
    // Made on the first eviction and then kept. The constructor's write matters here: pages that
    // were never written could all map to one page of zeros, and reading them would displace
    // little.
    static Buffer evict(std::size_t{128} << 20);
    std::uint64_t sum = 0;
    // One read for each 64-byte line is enough to bring it in: 134217728 / 64 = 2097152 reads.
    for (std::size_t i = 0; i < evict.size(); i += 64) sum += evict.data()[i];
    // Uses the sum, as the compiler could otherwise drop the whole loop and evict nothing.
    benchmark::DoNotOptimize(sum);
}

// Application threads spinning on their own arithmetic while they live.
class BusyThreads {
public:
    // A count of 0 starts no thread, so cases without load can build this object too. The threads
    // hold its address, so it must stay where it is until they are joined.
    explicit BusyThreads(int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, i] {
                // Each thread starts from its own value and works in a local variable, so they
                // share nothing but the flag.
                std::uint64_t x = 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(i);
                // The flag is looked at once per 1000 steps, which keeps the load almost pure
                // arithmetic and still lets the thread stop quickly.
                while (!stop_.load(std::memory_order_relaxed))
                    for (int k = 0; k < 1000; ++k) x = x * 6364136223846793005ull + 1442695040888963407ull;
                // Makes the result count as used; without it the compiler might remove the
                // arithmetic.
                benchmark::DoNotOptimize(x);
            });
    }
    // The flag has to be set before the joins, or they would wait forever. When the destructor
    // returns, the load is gone and the next case starts on an idle machine.
    ~BusyThreads() {
        stop_.store(true);
        for (std::thread& t : threads_) t.join();
    }

private:
    // Set up before the threads start, since they are launched in the constructor's body, after
    // both members are initialised.
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// What RunCase is given for one registered name. The call is pointed to, in the table or among the
// copies, and the frame and key are held by value.
struct Case {
    const Call* call;
    Frame frame;
    CaseKey key;
};

// The setting outlives the case, so each case sets it anew and does not inherit the count of the
// one before. libyuv has no part in it: its calls here run on the calling thread and are keyed as
// one thread.
void UseThreads(int threads) {
    omp_set_num_threads(threads);
#ifdef ZLV_BENCH_HAVE_OPENCV
    cv::setNumThreads(threads);
#endif
}

// The one timing loop. Only the call itself is timed: the refill of a source the call writes, the
// eviction of a cold case and the start of the busy threads are not.
void RunCase(benchmark::State& state, const Case* c) {
    UseThreads(c->key.oneThread ? 1 : gAllThreads);
    const Call& call = *c->call;
    const std::uint32_t pixels = c->frame.width * c->frame.height;
    // Multiplied as size_t before the division by 8: 640x480 at 10 bits is 307200 * 10 / 8 =
    // 384000 bytes.
    const std::size_t srcBytes = std::size_t{pixels} * call.srcBitsPerPixel / 8;
    const std::size_t dstBytes = std::size_t{pixels} * call.dstBitsPerPixel / 8;
    Buffer& pristine = SharedBuffer(call.source, srcBytes);
    std::unique_ptr<Buffer> scratch;
    if (call.writesSource) scratch.reset(new Buffer(srcBytes));
    // Only a call that writes its source works on the scratch copy. The others read the shared
    // buffer directly, which is why a call that changes its source must be marked in the table:
    // otherwise it would alter the input of later cases.
    Buffer& src = scratch ? *scratch : pristine;
    Buffer& dst = SharedBuffer(Fill::Zero, dstBytes);
    // Binding comes after the thread setting and the buffers, and before any timing. The buffers
    // are declared earlier than bound, so they are still there when it is destroyed.
    const BoundCall bound = call.bind(Buffers{dst.data(), src.data(), c->frame.width, c->frame.height, pixels});

    // Does nothing for calls that leave their source alone.
    auto refill = [&] {
        if (scratch) std::memcpy(scratch->data(), pristine.data(), srcBytes);
    };
    // The first call checks the result and warms the thread team.
    refill();
    // A call that fails here is reported as an error and skipped, so that no time is recorded for
    // work that was not done. The return also comes before the busy threads start.
    if (ZlvErrorType r = bound(); r != ZlvErrorSuccess) {
        state.SkipWithError(("the call returned " + std::to_string(r)).c_str());
        return;
    }
    {
        // Lives in a block of its own: the threads start after the warm-up call and are joined
        // before the counter is written.
        BusyThreads busy(c->key.busy);
        for (auto _ : state) {
            refill();
            // Must follow the refill, which reads the pristine source and writes the scratch one,
            // and so would put the input back into the caches.
            if (c->key.cold) EvictCaches();
            const auto start = std::chrono::steady_clock::now();
            const ZlvErrorType r = bound();
            const auto stop = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(r);
            // Makes the compiler treat the destination as read by someone, so that the writes of
            // the call cannot be left out. It stands after the second clock reading and adds
            // nothing to the time.
            benchmark::ClobberMemory();
            // The cases are registered with manual time, so this value alone is the iteration's
            // time, and refills and evictions do not count.
            state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        }
    }
    // Bytes read plus bytes written by one call, as a plain number and not a rate: Raw8ToBgr8 at
    // 640x480 gives 307200 + 921600 = 1228800.
    state.counters["bytes"] = static_cast<double>(srcBytes + dstBytes);
}

// Describes a section as a product: each call is measured at each frame, on all threads and on
// one, at each temperature and under each load.
struct Group {
    const char* title;
    std::vector<Frame> frames;
    std::vector<const char*> calls;  // empty: every call of libzlv
    std::vector<bool> temperatures;  // cold?
    std::vector<int> loads;          // busy application threads
    bool copies;                     // each beside a memcpy of its bytes
    bool passive;                    // measured again under the passive wait policy
};

const std::vector<Group>& Groups() {
    // The second group expands to 4 frames * 2 thread settings * 2 temperatures * 1 load * 3 calls
    // = 48 cases before copies and peers. Groups may overlap, as the 640x480 frame does in all
    // three; a case they share runs once.
    static const std::vector<Group> groups = {
        {"Every conversion, hot and cold", {kLarge, kVga}, {}, {false, true}, {0}, true, false},
        {"Small frames", {kSmallest, kTiny, kQvga, kVga}, {"Raw8ToBgr8", "Yuv422ToBgr8", "Rgb8ToBgr8"},
         {false, true}, {0}, true, true},
        {"Beside busy application threads", {kLarge, kVga}, {"Raw8ToBgr8", "Yuv422ToBgr8"}, {false, true},
         {0, 1, 2, 4}, false, true},
    };
    return groups;
}

}  // namespace

Plan RegisterBenchmarks(int allThreads, bool passiveOnly) {
    // Kept in a global because RunCase receives only its Case, which says one thread or all but
    // not how many all is.
    gAllThreads = allThreads;
    Plan plan;
    // Static, since the benchmarks run after this function has returned, and a deque, since adding
    // a case must not move those already registered.
    static std::deque<Case> cases;  // Google Benchmark keeps a pointer to each
    std::set<std::string> registered;

    auto info = [&plan](const Call& call) {
        // Repeated for each case of a call, and harmless then, as it writes the same values again.
        CallInfo& i = plan.calls[call.name];
        i.name = call.name;
        i.library = call.library;
        // Looking up the copy also creates it when it is new. A copy has no copy of its own, so
        // its field stays empty.
        if (call.library != Library::Copy) i.copy = CopyOf(call).name;
        // The names are recorded even if this build has no such call, so a reader of the plan must
        // be ready for a peer that is not in the map.
        i.peers.assign(call.peers.begin(), call.peers.end());
    };
    auto add = [&](const Call& call, const Frame& frame, bool one, bool cold, int busy) -> CaseKey {
        info(call);
        // A libyuv case is keyed as one thread even when asked for with all, so both requests give
        // the same name and it is measured once.
        CaseKey key{call.name, frame.label, one || call.library == Library::Libyuv, cold, busy};
        const std::string name = key.Name();
        // A case already registered, by an earlier section or as another call's reference, is not
        // registered again. The key is returned either way, so that the section can still list it.
        if (registered.insert(name).second) {
            cases.push_back(Case{&call, frame, key});
            benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name.c_str(), RunCase, &cases.back());
            b->UseManualTime()->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
            // One call per repetition. The eviction is not part of the manual time, so filling the
            // minimum time with cold calls would repeat that long read many times over.
            if (cold) b->Iterations(1);
            ++plan.registered;
        }
        return key;
    };

    for (const Group& group : Groups()) {
        // A skipped group registers nothing and leaves no section in the plan.
        if (passiveOnly && !group.passive) continue;
        Section section{group.title, group.passive, {}};
        std::vector<const Call*> subjects;
        if (group.calls.empty()) {
            for (const Call& call : Calls())
                if (call.library == Library::Zlv) subjects.push_back(&call);
        } else {
            // The result is not tested here, so each name in a group must be one that the table
            // holds in every build; names of libzlv's calls are.
            for (const char* name : group.calls) subjects.push_back(FindCall(name));
        }
        for (const Frame& frame : group.frames)
            for (bool one : {false, true})
                for (bool cold : group.temperatures)
                    for (int busy : group.loads)
                        for (const Call* subject : subjects) {
                            // The subject is registered first and its references right after it,
                            // so that the figures to be compared are taken close together in time.
                            section.cases.push_back(add(*subject, frame, one, cold, busy));
                            // The references it is compared with, in the same setting.
                            std::vector<const Call*> references;
                            if (group.copies) references.push_back(&CopyOf(*subject));
                            // Peers that this build lacks are left out without a word.
                            for (const char* peer : subject->peers)
                                if (const Call* p = FindCall(peer)) references.push_back(p);
                            for (const Call* r : references) {
                                const CaseKey key = add(*r, frame, one, cold, busy);
                                // A libzlv call that serves as a peer is measured but not listed
                                // here. In the section that covers all of libzlv it appears as a
                                // subject itself, as Raw8ToBgr8 does beside Raw12pToBgr8.
                                if (r->library != Library::Zlv) section.cases.push_back(key);
                            }
                        }
        // A case shows once in its section, though several calls share it.
        std::set<std::string> seen;
        // Keeps the first appearance and with it the order. Repeats come from shared copies such
        // as Memcpy_32bpp, and from libyuv cases, which are asked for under both thread settings
        // but carry one name.
        std::vector<CaseKey> unique;
        for (const CaseKey& key : section.cases)
            if (seen.insert(key.Name()).second) unique.push_back(key);
        section.cases = unique;
        plan.sections.push_back(section);
    }
    return plan;
}

}  // namespace zlvbench
