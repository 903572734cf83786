// The measured cases: each conversion, a memcpy that moves the same number of bytes, and,
// when OpenCV is present, OpenCV's nearest equivalent, all at the same thread count.
#include "bench.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <zlv/kez.h>
#include <zlv/zlv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#ifdef ZLV_BENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace zlvbench {

Buffer::Buffer(std::size_t bytes) : size_(bytes) {
    std::size_t rounded = (bytes + 63) / 64 * 64;
    auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(64, rounded == 0 ? 64 : rounded));
    if (p == nullptr) {
        std::fprintf(stderr, "zlv_bench: cannot allocate %zu bytes\n", bytes);
        std::abort();
    }
    std::memset(p, 0, rounded);
    data_.reset(p);
}

void Buffer::Free::operator()(std::uint8_t* p) const { std::free(p); }

namespace {

// A legacy status as the benchmark reads one: anything but 0 is a failed call.
ZlvErrorType FromLegacy(KEZ_ResultCode status) { return status == 0 ? ZlvErrorSuccess : ZlvErrorInternalFault; }

std::uint32_t NextRandom(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

void FillBytes(Buffer& buffer, std::uint32_t seed) {
    std::uint32_t state = seed | 1u;
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer.data()[i] = static_cast<std::uint8_t>(NextRandom(state) >> 24);
}

void FillWords(Buffer& buffer, std::uint32_t seed, std::uint16_t mask) {
    std::uint32_t state = seed | 1u;
    for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
        std::uint16_t w = static_cast<std::uint16_t>(NextRandom(state) >> 16) & mask;
        std::memcpy(buffer.data() + i, &w, 2);
    }
}

void UseThreads(int threads) {
    omp_set_num_threads(threads);
#ifdef ZLV_BENCH_HAVE_OPENCV
    cv::setNumThreads(threads);
#endif
}

namespace {

struct Frame {
    const char* label;
    std::uint32_t width;
    std::uint32_t height;
};

const Frame kFrames[] = {{"2448x2048", 2448, 2048}, {"640x480", 640, 480}};

// A call bound to its buffers (and, for the dispatcher, its records); returns a ZlvErrorType.
using BoundCall = std::function<ZlvErrorType()>;
using Binder = BoundCall (*)(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t width, std::uint32_t height);

enum class Source { Bytes, Words12 };

#ifdef ZLV_BENCH_HAVE_OPENCV
using PeerCall = void (*)(const cv::Mat& src, cv::Mat& dst);
#endif

struct Conversion {
    const char* name;
    Source source;
    std::size_t srcBitsPerPixel;  // bits, so that packed sources of 10 or 12 bits fit
    std::size_t dstBitsPerPixel;
    Binder bind;
    // Another conversion of the same traffic whose memcpy and peer this one shares, and
    // against whose direct call it is compared (used for the dispatcher).
    const char* sameAs;
    const char* peerLabel;  // nullptr: OpenCV has no close equivalent
#ifdef ZLV_BENCH_HAVE_OPENCV
    int srcType;
    int dstType;
    PeerCall peer;
#endif
};

BoundCall BindRaw8(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t w, std::uint32_t h, std::uint32_t code) {
    return [=] { return ZlvRaw8ImageTransform(dst, src, w, h, code, ZlvBayerPatternBggr); };
}

// A typical sensor-to-sRGB matrix, made once and kept for the whole run.
ZlvColorCorrectionHandle CorrectionHandle(bool int16) {
    static const float kMatrix[9] = {1.62f, -0.41f, -0.21f, -0.27f, 1.48f, -0.21f, -0.04f, -0.58f, 1.62f};
    static ZlvColorCorrectionHandle handles[2] = {nullptr, nullptr};
    ZlvColorCorrectionHandle& handle = handles[int16 ? 1 : 0];
    if (!handle) {
        if (int16)
            ZlvCreateColorCorrectionMatrix_Int16(kMatrix, &handle);
        else
            ZlvCreateColorCorrectionMatrix_Int8(kMatrix, &handle);
    }
    return handle;
}

BoundCall BindDispatcher(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t w, std::uint32_t h) {
    ZlvImageRecord in{};
    ZlvImageRecord out{};
    in.Size = sizeof(ZlvImageRecord);
    out.Size = sizeof(ZlvImageRecord);
    ZlvErrorType r = ZlvSetImageInfoFromPixelFormat(0x0108000Bu /* BayerBG8 */, w, h, &in);
    if (r == ZlvErrorSuccess) r = ZlvSetImageInfoOutput(ZlvSimpleImageFormatBgr8, w, h, &out);
    if (r != ZlvErrorSuccess) return [r] { return r; };
    in.Data = const_cast<std::uint8_t*>(src);
    out.Data = dst;
    return [in, out]() mutable { return ZlvImageTransform(&in, &out, nullptr, 0); };
}

// The dispatcher with a colour-matrix option of a typical camera correction, between records filled
// by hand: a BGGR source of `bitsPerPixel` (`bitsUsed` at the low end of little-endian words when 16)
// into a BGR destination of `outBitsPerPixel`.
BoundCall BindMatrixDispatcher(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t w, std::uint32_t h,
                               std::uint32_t bitsPerPixel, std::uint32_t bitsUsed, std::uint32_t outBitsPerPixel) {
    ZlvImageRecord in{};
    ZlvImageRecord out{};
    in.Size = out.Size = sizeof(ZlvImageRecord);
    in.Data = const_cast<std::uint8_t*>(src);
    out.Data = dst;
    in.ImageInfo.Width = out.ImageInfo.Width = w;
    in.ImageInfo.Height = out.ImageInfo.Height = h;
    in.ImageInfo.PixelInfo = ZlvPixelInfo{bitsPerPixel, bitsUsed, 1, 0, ZlvPixelLayoutRaw, ZlvBayerPatternBggr};
    out.ImageInfo.PixelInfo = ZlvPixelInfo{outBitsPerPixel, outBitsPerPixel, 1, 0, ZlvPixelLayoutBgr, 0};
    const float matrix[9] = {1.62f, -0.43f, -0.19f, -0.27f, 1.51f, -0.24f, 0.04f, -0.58f, 1.54f};
    ZlvTransformOption option{};
    ZlvSetColorCorrectionMatrix3x3(matrix, &option);
    return [in, out, option]() mutable { return ZlvImageTransform(&in, &out, &option, 1); };
}

#ifdef ZLV_BENCH_HAVE_OPENCV
#define ZLV_PEER(label, srcType, dstType, call) label, srcType, dstType, call
#define ZLV_NO_PEER nullptr, 0, 0, nullptr
#else
#define ZLV_PEER(label, srcType, dstType, call) label
#define ZLV_NO_PEER nullptr
#endif

const Conversion kConversions[] = {
    {"Raw8ToBgr8", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) { return BindRaw8(d, s, w, h, OutputBgr8); },
     nullptr,
     ZLV_PEER("BayerBG2BGR", CV_8UC1, CV_8UC3,
              [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_BayerBG2BGR); })},
    {"Raw8ToMono8", Source::Bytes, 8, 8,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) { return BindRaw8(d, s, w, h, OutputMono8); },
     nullptr,
     ZLV_PEER("BayerBG2GRAY", CV_8UC1, CV_8UC1,
              [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_BayerBG2GRAY); })},
    {"Raw8ToYuv422", Source::Bytes, 8, 16,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) { return BindRaw8(d, s, w, h, OutputYuv422); },
     nullptr, ZLV_NO_PEER},
    {"Rgb8ToMono8", Source::Bytes, 24, 8,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvRGB8ImageTransform(d, s, w * h, OutputMono8); };
     },
     nullptr,
     ZLV_PEER("RGB2GRAY", CV_8UC3, CV_8UC1,
              [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_RGB2GRAY); })},
    {"Rgb8ToBgr8", Source::Bytes, 24, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvRGB8ImageTransform(d, s, w * h, OutputBgr8); };
     },
     nullptr,
     ZLV_PEER("RGB2BGR", CV_8UC3, CV_8UC3,
              [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_RGB2BGR); })},
    {"Mono8ToBgr8", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvY8ImageTransform(d, s, w * h, OutputBgr8); };
     },
     nullptr,
     ZLV_PEER("GRAY2BGR", CV_8UC1, CV_8UC3,
              [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_GRAY2BGR); })},
    {"Mono12ToMono8", Source::Words12, 16, 8,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvY12ImageTransformLE(d, s, w * h, OutputMono8); };
     },
     nullptr,
     ZLV_PEER("ConvertTo16Uto8U", CV_16UC1, CV_8UC1,
              [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8U, 1.0 / 16.0); })},
    {"Yuv422ToBgr8", Source::Bytes, 16, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvYUV422ImageTransform(d, s, w * h, OutputBgr8); };
     },
     nullptr,
     ZLV_PEER("YUV2BGR_UYVY", CV_8UC2, CV_8UC3,
              [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_YUV2BGR_UYVY); })},
    {"KezYuv422ToBgr8", Source::Bytes, 16, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return FromLegacy(KEZ_YUV422ImageTransform(d, s, w * h, OutputBgr8)); };
     },
     nullptr, ZLV_NO_PEER},
    {"Yuv422ToMono8", Source::Bytes, 16, 8,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvYUV422ImageTransform(d, s, w * h, OutputMono8); };
     },
     nullptr, ZLV_NO_PEER},
    {"Yuv411ToBgr8", Source::Bytes, 12, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvYUV411ImageTransform(d, s, w * h, OutputBgr8); };
     },
     nullptr, ZLV_NO_PEER},
    {"Yuv444ToBgr8", Source::Bytes, 24, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvYUV444ImageTransform(d, s, w * h, OutputBgr8); };
     },
     nullptr, ZLV_NO_PEER},
    {"Mono12pToMono8", Source::Bytes, 12, 8,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvY12pImageTransform(d, s, w * h, OutputMono8); };
     },
     nullptr, ZLV_NO_PEER},
    {"Mono12pToMono12", Source::Bytes, 12, 16,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvY12pImageTransform(d, s, w * h, OutputMono12); };
     },
     nullptr, ZLV_NO_PEER},
    {"Mono10pToMono8", Source::Bytes, 10, 8,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvY10pImageTransform(d, s, w * h, OutputMono8); };
     },
     nullptr, ZLV_NO_PEER},
    {"Mono10pToMono10", Source::Bytes, 10, 16,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvY10pImageTransform(d, s, w * h, OutputMono10); };
     },
     nullptr, ZLV_NO_PEER},
    {"Mono16ExToMono8", Source::Words12, 16, 8,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         // 12 bits at the low end of big-endian words
         return [=] {
             const Container16Params words{0, 1, 12, 1, 0};
             return ZlvY16ImageTransformEx(d, s, w * h, OutputMono8, &words);
         };
     },
     nullptr, ZLV_NO_PEER},
    {"Mono16ToMono8", Source::Bytes, 16, 8,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvY16ToY8(d, s, w * h); };
     },
     nullptr,
     ZLV_PEER("ConvertTo16Uto8U_256", CV_16UC1, CV_8UC1,
              [](const cv::Mat& s, cv::Mat& d) { s.convertTo(d, CV_8U, 1.0 / 256.0); })},
    {"KezMono16ToMono8", Source::Bytes, 16, 8,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return FromLegacy(KEZ_Y16ToY8(d, s, w * h)); };
     },
     nullptr, ZLV_NO_PEER},
    {"ResampleBgr8Half", Source::Bytes, 24, 12,  // each BGR8 row to half its width, linear
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         const auto width = static_cast<std::int32_t>(w), rows = static_cast<std::int32_t>(h);
         return [=] {
             const std::int32_t r = ZlvResampleScanlines(d, s, width / 2, width, rows, 3, 1, 2.0f, 1.0f);
             return r == 1 ? ZlvErrorSuccess : r;
         };
     },
     nullptr, ZLV_NO_PEER},
    {"FlipBgr8Mirror", Source::Bytes, 24, 24,  // in place in the destination: each byte read and written
     [](std::uint8_t* d, const std::uint8_t*, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvFlip(d, w, h, 1, 4); };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw16ToBgr8", Source::Bytes, 16, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvRaw16ImageTransform(d, s, w, h, OutputBgr8, ZlvBayerPatternBggr); };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw16ToBgr16", Source::Bytes, 16, 48,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvRaw16ImageTransform(d, s, w, h, OutputBgr16, ZlvBayerPatternBggr); };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw16Ex12ToBgr8", Source::Words12, 16, 24,  // 12 bits at the low end of little-endian words
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] {
             const Container16Params words{0, 1, 12, 0, ZlvBayerPatternBggr};
             return ZlvRaw16ImageTransformEx(d, s, w, h, OutputBgr8, &words);
         };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw16Ex12BEToBgr8", Source::Words12, 16, 24,  // the same, big-endian words
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] {
             const Container16Params words{0, 1, 12, 1, ZlvBayerPatternBggr};
             return ZlvRaw16ImageTransformEx(d, s, w, h, OutputBgr8, &words);
         };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw16Ex12ToMono8", Source::Words12, 16, 8,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] {
             const Container16Params words{0, 1, 12, 0, ZlvBayerPatternBggr};
             return ZlvRaw16ImageTransformEx(d, s, w, h, OutputMono8, &words);
         };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw16Ex12ToBgr12", Source::Words12, 16, 48,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] {
             const Container16Params words{0, 1, 12, 0, ZlvBayerPatternBggr};
             return ZlvRaw16ImageTransformEx(d, s, w, h, OutputBgr12, &words);
         };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw8ToBgr8_3x3", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvRaw8ImageTransform_3x3(d, s, w, h, OutputBgr8, ZlvBayerPatternBggr); };
     },
     nullptr,
     ZLV_PEER("BayerBG2BGR", CV_8UC1, CV_8UC3,
              [](const cv::Mat& s, cv::Mat& d) { cv::cvtColor(s, d, cv::COLOR_BayerBG2BGR); })},
    {"Raw12PackedToBgr8", Source::Bytes, 12, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvRaw12ImageTransform(d, s, w, h, OutputBgr8, ZlvBayerPatternBggr, 12); };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw12pToBgr8", Source::Bytes, 12, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvRaw12pImageTransform(d, s, w, h, OutputBgr8, ZlvBayerPatternBggr, 12); };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw10pToBgr8", Source::Bytes, 10, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvRaw10pImageTransform(d, s, w, h, OutputBgr8, ZlvBayerPatternBggr, 10); };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw8ToBgr8_IntYUV422", Source::Bytes, 8, 24,  // the source buffer serves as scratch
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         auto* scratch = const_cast<std::uint8_t*>(s);
         return [=] { return ZlvRaw8ImageTransform_IntYUV422(d, scratch, w, h, OutputBgr8, ZlvBayerPatternBggr); };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw8ToBgr8_IntJQRT", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         auto* scratch = const_cast<std::uint8_t*>(s);
         return [=] { return ZlvRaw8ImageTransform_IntJQRT(d, scratch, w, h, OutputBgr8, ZlvBayerPatternBggr); };
     },
     nullptr, ZLV_NO_PEER},
    {"Raw8ToBgr8_IntJQRTV", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         auto* scratch = const_cast<std::uint8_t*>(s);
         return [=] { return ZlvRaw8ImageTransform_IntJQRTV(d, scratch, w, h, OutputBgr8, ZlvBayerPatternBggr); };
     },
     nullptr, ZLV_NO_PEER},
    {"CygmToBgr8", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvIRaw8CYGMToBGR(d, s, w, h); };
     },
     nullptr, ZLV_NO_PEER},
    {"CygmTransformToBgr8", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvIRaw8CYGMImageTransform(d, s, w, h, OutputBgr8, 0); };
     },
     nullptr, ZLV_NO_PEER},
    {"CygmTransformToYuv422", Source::Bytes, 8, 16,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvIRaw8CYGMImageTransform(d, s, w, h, OutputYuv422, 0); };
     },
     nullptr, ZLV_NO_PEER},
    {"CygmToBgr8_3x3", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvIRaw8CYGMToBGR_3x3(d, s, w, h); };
     },
     nullptr, ZLV_NO_PEER},
    {"CygmTransformToBgr8_3x3", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvIRaw8CYGMImageTransform_3x3(d, s, w, h, OutputBgr8, 0); };
     },
     nullptr, ZLV_NO_PEER},
    {"CygmToBgr8_Bin", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvIRaw8CYGMToBGR_Bin(d, s, w, h); };
     },
     nullptr, ZLV_NO_PEER},
    {"CygmTransformToBgr8_Bin", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvIRaw8CYGMImageTransform_Bin(d, s, w, h, OutputBgr8); };
     },
     nullptr, ZLV_NO_PEER},
    {"ImageTransform_Raw8ToBgr8", Source::Bytes, 8, 24, BindDispatcher, "Raw8ToBgr8", ZLV_NO_PEER},
    {"Matrix_Raw8ToBgr8", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) {
         return BindMatrixDispatcher(d, s, w, h, 8, 8, 24);
     },
     "Raw8ToBgr8", ZLV_NO_PEER},
    {"Matrix_Raw16Ex12ToBgr16", Source::Words12, 16, 48,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) {
         return BindMatrixDispatcher(d, s, w, h, 16, 12, 48);
     },
     nullptr, ZLV_NO_PEER},
    {"Raw8ToBgr8_OneCall", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] { return ZlvRaw8ToBGR(d, s, w, h, ZlvBayerPatternBggr); };
     },
     "Raw8ToBgr8", ZLV_NO_PEER},
    {"Raw8ToBgr8_CC", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         const ZlvColorCorrectionHandle handle = CorrectionHandle(false);
         return [=] { return ZlvRaw8ToBGR_CC(d, s, w, h, ZlvBayerPatternBggr, handle); };
     },
     "Raw8ToBgr8", ZLV_NO_PEER},
    {"Raw16ToBgr16_CC", Source::Bytes, 16, 48,  // big-endian words, the top 12 bits kept
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         const ZlvColorCorrectionHandle handle = CorrectionHandle(true);
         return [=] { return ZlvRaw16ToBGR16_CC(d, s, w, h, ZlvBayerPatternBggr, 4, handle); };
     },
     nullptr, ZLV_NO_PEER},
    // The legacy front end over the same kernel: only its checks differ.
    {"KezRaw8ToBgr8", Source::Bytes, 8, 24,
     [](std::uint8_t* d, const std::uint8_t* s, std::uint32_t w, std::uint32_t h) -> BoundCall {
         return [=] {
             const KEZ_ResultCode r = KEZ_Raw8ImageTransform(d, s, w, h, OutputBgr8, ZlvBayerPatternBggr);
             return r == 0 ? ZlvErrorSuccess : ZlvErrorInternalFault;
         };
     },
     "Raw8ToBgr8", ZLV_NO_PEER},
};

struct Case {
    const Conversion* conversion;
    const Frame* frame;
    int threads;
};

std::size_t SourceBytes(const Case& c) {
    return std::size_t{c.frame->width} * c.frame->height * c.conversion->srcBitsPerPixel / 8;
}

std::size_t DestinationBytes(const Case& c) {
    return std::size_t{c.frame->width} * c.frame->height * c.conversion->dstBitsPerPixel / 8;
}

Buffer MakeSource(const Case& c) {
    Buffer src(SourceBytes(c));
    if (c.conversion->source == Source::Words12)
        FillWords(src, 0x9E3779B9u, 0x0FFF);
    else
        FillBytes(src, 0x9E3779B9u);
    return src;
}

void RunConversion(benchmark::State& state, Case c) {
    UseThreads(c.threads);
    Buffer src = MakeSource(c);
    Buffer dst(DestinationBytes(c));
    BoundCall call = c.conversion->bind(dst.data(), src.data(), c.frame->width, c.frame->height);
    // The first call checks the result and warms the thread team.
    if (ZlvErrorType r = call(); r != ZlvErrorSuccess) {
        std::string message = "the library returned " + std::to_string(r);
        state.SkipWithError(message.c_str());
        return;
    }
    for (auto _ : state) {
        ZlvErrorType r = call();
        benchmark::DoNotOptimize(r);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(SourceBytes(c) + DestinationBytes(c)));
}

// Copies half the conversion's traffic, so that bytes read + written are equal. With more
// than one thread each thread copies one contiguous band, as a row-band conversion would.
void RunMemcpy(benchmark::State& state, Case c) {
    UseThreads(c.threads);
    const std::size_t bytes = (SourceBytes(c) + DestinationBytes(c)) / 2;
    Buffer src(bytes);
    Buffer dst(bytes);
    FillBytes(src, 0x85EBCA6Bu);
    const int threads = c.threads;
    auto copy = [&] {
        if (threads == 1) {
            std::memcpy(dst.data(), src.data(), bytes);
            return;
        }
#pragma omp parallel num_threads(threads)
        {
            const std::size_t t = static_cast<std::size_t>(omp_get_thread_num());
            const std::size_t n = static_cast<std::size_t>(omp_get_num_threads());
            const std::size_t begin = t == 0 ? 0 : (bytes * t / n) & ~std::size_t{63};
            const std::size_t end = t + 1 == n ? bytes : (bytes * (t + 1) / n) & ~std::size_t{63};
            std::memcpy(dst.data() + begin, src.data() + begin, end - begin);
        }
    };
    copy();
    for (auto _ : state) {
        copy();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(2 * bytes));
}

#ifdef ZLV_BENCH_HAVE_OPENCV
void RunPeer(benchmark::State& state, Case c) {
    UseThreads(c.threads);
    Buffer src = MakeSource(c);
    Buffer dst(DestinationBytes(c));
    const int rows = static_cast<int>(c.frame->height);
    const int cols = static_cast<int>(c.frame->width);
    const cv::Mat in(rows, cols, c.conversion->srcType, src.data());
    cv::Mat out(rows, cols, c.conversion->dstType, dst.data());
    c.conversion->peer(in, out);
    if (out.data != dst.data()) {
        state.SkipWithError("OpenCV reallocated its destination");
        return;
    }
    for (auto _ : state) {
        c.conversion->peer(in, out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(SourceBytes(c) + DestinationBytes(c)));
}
#endif

const Conversion* FindConversion(const char* name) {
    for (const Conversion& c : kConversions)
        if (std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

std::string Suffix(const Frame& frame, const char* threads) {
    return std::string("/") + frame.label + "/" + threads;
}

}  // namespace

std::vector<Comparison> RegisterBenchmarks(int allThreads) {
    std::vector<Comparison> table;
    for (const Frame& frame : kFrames) {
        for (int threads : {allThreads, 1}) {
            const char* label = threads == 1 ? "one" : "all";
            for (const Conversion& conversion : kConversions) {
                const Case c{&conversion, &frame, threads};
                const Conversion* shared = conversion.sameAs ? FindConversion(conversion.sameAs) : &conversion;
                Comparison row;
                row.conversion = conversion.name;
                row.frame = frame.label;
                row.threads = label;
                row.name = conversion.name + Suffix(frame, label);
                row.memcpyName = std::string("Memcpy/") + shared->name + Suffix(frame, label);
                if (shared->peerLabel) {
                    row.peerLabel = shared->peerLabel;
#ifdef ZLV_BENCH_HAVE_OPENCV
                    row.peerName = std::string("OpenCV_") + shared->peerLabel + Suffix(frame, label);
#endif
                }
                if (conversion.sameAs) row.directName = shared->name + Suffix(frame, label);

                benchmark::RegisterBenchmark(row.name.c_str(), RunConversion, c)->UseRealTime();
                if (shared == &conversion) {
                    benchmark::RegisterBenchmark(row.memcpyName.c_str(), RunMemcpy, c)->UseRealTime();
#ifdef ZLV_BENCH_HAVE_OPENCV
                    if (conversion.peer)
                        benchmark::RegisterBenchmark(row.peerName.c_str(), RunPeer, c)->UseRealTime();
#endif
                }
                table.push_back(row);
            }
        }
    }
    return table;
}

}  // namespace zlvbench
