// The colour-matrix path: Bayer sources through the 2x2 demosaic with a Q10 matrix stage between the
// window and the writer, RGB-family sources pixel by pixel.
#include "colorcorrect/matrix_path.h"

#include <zlv/zlv.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "bayer/bayer_pattern.h"
#include "bayer/demosaic2x2.h"
#include "colorcorrect/color_matrix.h"
#include "convert/pixel_map.h"
#include "core/cpu.h"
#include "core/output_format.h"
#include "core/row_cursor.h"
#include "core/samples.h"
#include "core/vector_rows.h"
#include "interface/image_transform.h"

namespace zlv::color {
namespace {

// The matrix stages. Each maps the window's R, G, B to the corrected channels and names the width of
// what it yields (kBits), which the writer reduces from.

// 8-bit samples, the 8-bit kind's clamp.
struct MatrixInt8Stage {
    static constexpr unsigned kBits = 8;
    Q10Matrix m;
    void Apply(uint32_t r, uint32_t g, uint32_t b, uint32_t& cr, uint32_t& cg, uint32_t& cb) const
    {
        cr = ClampMatrixInt8(Q10Sum(m, 0, r, g, b));
        cg = ClampMatrixInt8(Q10Sum(m, 1, r, g, b));
        cb = ClampMatrixInt8(Q10Sum(m, 2, r, g, b));
    }
    Rgb operator()(Rgb p) const
    {
        Rgb c;
        Apply(p.r, p.g, p.b, c.r, c.g, c.b);
        return c;
    }
};

// Samples brought down by `shift` first, then the 16-bit kind's clamp.
struct MatrixInt16Stage {
    static constexpr unsigned kBits = 16;
    Q10Matrix m;
    unsigned shift;
    void Apply(uint32_t r, uint32_t g, uint32_t b, uint32_t& cr, uint32_t& cg, uint32_t& cb) const
    {
        r >>= shift, g >>= shift, b >>= shift;
        cr = ClampMatrixInt16(Q10Sum(m, 0, r, g, b));
        cg = ClampMatrixInt16(Q10Sum(m, 1, r, g, b));
        cb = ClampMatrixInt16(Q10Sum(m, 2, r, g, b));
    }
};

// 8-bit samples, 16-bit kind's sums limited to a byte.
struct MatrixInt16ByteStage {
    static constexpr unsigned kBits = 8;
    Q10Matrix m;
    void Apply(uint32_t r, uint32_t g, uint32_t b, uint32_t& cr, uint32_t& cg, uint32_t& cb) const
    {
        cr = ClampMatrixInt16ToByte(Q10Sum(m, 0, r, g, b));
        cg = ClampMatrixInt16ToByte(Q10Sum(m, 1, r, g, b));
        cb = ClampMatrixInt16ToByte(Q10Sum(m, 2, r, g, b));
    }
};

// A run of pixels through a stage, channel by channel. The instance for AVX2 processors vectorises
// eight pixels a step; integer arithmetic, so both give the same values. Chosen once per call.
template <class Stage>
using CorrectRun = void (*)(const Stage& stage, const uint32_t* r, const uint32_t* g, const uint32_t* b,
                            uint32_t* cr, uint32_t* cg, uint32_t* cb, size_t count);

// The loop of both instances, inlined into each so that each is compiled for its own instructions.
template <class Stage>
__attribute__((always_inline)) inline void CorrectChannels(const Stage& stage, const uint32_t* __restrict r,
                                                           const uint32_t* __restrict g,
                                                           const uint32_t* __restrict b, uint32_t* __restrict cr,
                                                           uint32_t* __restrict cg, uint32_t* __restrict cb,
                                                           size_t count)
{
    const Stage s = stage;
    for (size_t i = 0; i < count; ++i) s.Apply(r[i], g[i], b[i], cr[i], cg[i], cb[i]);
}

template <class Stage>
void CorrectRunPlain(const Stage& stage, const uint32_t* __restrict r, const uint32_t* __restrict g,
                     const uint32_t* __restrict b, uint32_t* __restrict cr, uint32_t* __restrict cg,
                     uint32_t* __restrict cb, size_t count)
{
    CorrectChannels(stage, r, g, b, cr, cg, cb, count);
}

template <class Stage>
__attribute__((target("avx2"))) void CorrectRunAvx2(const Stage& stage, const uint32_t* __restrict r,
                                                    const uint32_t* __restrict g, const uint32_t* __restrict b,
                                                    uint32_t* __restrict cr, uint32_t* __restrict cg,
                                                    uint32_t* __restrict cb, size_t count)
{
    CorrectChannels(stage, r, g, b, cr, cg, cb, count);
}

template <class Stage>
CorrectRun<Stage> SelectCorrectRun()
{
    return CpuHasAvx2() ? CorrectRunAvx2<Stage> : CorrectRunPlain<Stage>;
}

template <class Samples>
struct ContainerWordsOf {
    static constexpr bool kIs = false, kSwapped = false;
};
template <bool Swapped>
struct ContainerWordsOf<ContainerWordSamples<Swapped>> {
    static constexpr bool kIs = true, kSwapped = Swapped;
};

// A row sink that corrects the demosaiced pixels before they are stored. It gathers the window's
// channels of a run of pixels and corrects the run in one loop, which the compiler vectorises; the
// run is stored before any pixel is copied, so a copy reads finished pixels.
template <class Writer, class Stage>
struct CorrectedRowSink {
    static constexpr size_t kRun = 64;  // pixels; a multiple of 2
    uint8_t* row;
    const Stage* stage;
    CorrectRun<Stage> correct;
    VectorMatrixRow matrixRow;      // or nullptr
    VectorWordMatrixRow wordRow;    // or nullptr
    size_t first = 0;  // column of the run's first pixel
    size_t count = 0;
    uint32_t red[kRun], green[kRun], blue[kRun];

    CorrectedRowSink(uint8_t* destinationRow, const Stage& s, CorrectRun<Stage> run, VectorMatrixRow vector,
                     VectorWordMatrixRow wordVector)
        : row(destinationRow), stage(&s), correct(run), matrixRow(vector), wordRow(wordVector)
    {
    }

    void PutPair(size_t x, Rgb p0, Rgb p1)
    {
        if (count == kRun || (count != 0 && x != first + count)) Flush();
        if (count == 0) first = x;
        red[count] = p0.r, green[count] = p0.g, blue[count] = p0.b;
        red[count + 1] = p1.r, green[count + 1] = p1.g, blue[count + 1] = p1.b;
        count += 2;
    }
    // 8-bit Bayer to 3-byte outputs: a vector row does the leading pixels, up to an even count so that
    // an odd width leaves the rule a pair and the last column.
    static constexpr bool kMatrixRows =
        std::is_same_v<Stage, MatrixInt8Stage> && Writer::kBytes == 3 && !Writer::kWords;
    // 16-bit container words to BGR16, whose last two columns repeat width-3: a vector row does the
    // pixels before width-4, and the rule the pair that ends at width-3.
    static constexpr bool kWordMatrixRows = std::is_same_v<Stage, MatrixInt16Stage> && Writer::kBytes == 6 &&
                                            !Writer::kFormat.rgbOrder && Writer::kFormat.bits == 16;
    template <class Samples, bool FirstIsRed>
    size_t VectorPixels(typename Samples::Row a, typename Samples::Row b, size_t width)
    {
        if constexpr (kMatrixRows && std::is_same_v<Samples, ByteSamples>) {
            if (matrixRow)
                return matrixRow(row, a, b, width & ~size_t{1}, FirstIsRed, Writer::kFormat.rgbOrder, stage->m.c);
        }
        if constexpr (kWordMatrixRows && ContainerWordsOf<Samples>::kIs) {
            if (wordRow && width >= 2)
                return wordRow(row, a.words, b.words, width - 2, FirstIsRed, a.shift,
                               ContainerWordsOf<Samples>::kSwapped, stage->shift, stage->m.c);
        }
        return 0;
    }
    void RepeatPrevious(size_t x)
    {
        Flush();
        std::memcpy(row + x * Writer::kBytes, row + (x - 1) * Writer::kBytes, Writer::kBytes);
    }
    void Flush()
    {
        uint32_t cr[kRun], cg[kRun], cb[kRun];
        const size_t n = count;  // a local, which the byte stores below cannot change
        correct(*stage, red, green, blue, cr, cg, cb, n);
        uint8_t* const out = row + first * Writer::kBytes;
        for (size_t i = 0; i < n; ++i) Writer::Store(out + i * Writer::kBytes, cr[i], cg[i], cb[i]);
        count = 0;
    }
};

// Rows 0 to height-2 through the window and the stage into output `Code`, then the last row as a copy
// of the row above.
template <class Samples, uint32_t Code, LastColumn Tail, class Stage>
void DemosaicCorrected(void* destination, const void* source, size_t width, size_t height, uint32_t pattern,
                       const Stage& stage)
{
    using Writer = PixelWriter<Code, Stage::kBits>;
    auto* dst = static_cast<uint8_t*>(destination);
    using Sink = CorrectedRowSink<Writer, Stage>;
    const CorrectRun<Stage> run = SelectCorrectRun<Stage>();
    const VectorMatrixRow vector =
        Sink::kMatrixRows && std::is_same_v<Samples, ByteSamples> ? DemosaicRow2x2To3BytesMatrixInt8(stage.m.c)
                                                                   : nullptr;
    const VectorWordMatrixRow wordVector = Sink::kWordMatrixRows && ContainerWordsOf<Samples>::kIs &&
                                                   Tail == LastColumn::CopyThirdLast
                                               ? DemosaicWordRow2x2ToBgr16MatrixInt16()
                                               : nullptr;
    Demosaic2x2Rows<Samples, Tail>(source, width, height, pattern, [&](size_t y) {
        return Sink(dst + y * width * Writer::kBytes, stage, run, vector, wordVector);
    });
    RepeatRowAbove<Writer::kBytes>(dst, width, height);
}

struct Frame {
    void* destination;
    const void* source;
    uint32_t width, height;
    uint32_t pattern;  // exchanged
};

// Every Bayer kernel needs a 2x2 window; some sources also need whole pairs of columns.
bool IsBayerSizeAccepted(uint32_t width, uint32_t height, bool evenWidth)
{
    return width >= 2 && height >= 2 && (!evenWidth || width % 2 == 0);
}

int32_t TransformRaw8(const Frame& f, uint32_t code, const float* matrix)
{
    if (code != OutputMono8 && code != OutputMono8Bt709 && code != OutputBgr8 && code != OutputRgb8)
        return ZlvErrorBadParameter;
    if (!IsBayerSizeAccepted(f.width, f.height, false)) return ZlvErrorBadParameter;
    const MatrixInt8Stage stage{MakeQ10Matrix(matrix)};
    // Mono8 BT.709 takes the BT.601 weights on this path.
    WithOutputCode<OutputMono8, OutputMono8Bt709, OutputBgr8, OutputRgb8>(code, [&](auto c) {
        constexpr uint32_t kCode = decltype(c)::value == OutputMono8Bt709 ? uint32_t{OutputMono8} : decltype(c)::value;
        DemosaicCorrected<ByteSamples, kCode, LastColumn::CopyPixel>(f.destination, f.source, f.width, f.height,
                                                                     f.pattern, stage);
    });
    return ZlvErrorSuccess;
}

int32_t TransformRaw12Packed(const Frame& f, uint32_t code, const float* matrix)
{
    if (code != OutputBgr8 && code != OutputBgr16) return ZlvErrorBadParameter;
    if (!IsBayerSizeAccepted(f.width, f.height, true)) return ZlvErrorBadParameter;
    const Q10Matrix m = MakeQ10Matrix(matrix);
    if (code == OutputBgr8)
        DemosaicCorrected<Packed12HighBytes, OutputBgr8, LastColumn::CopyPixel>(
            f.destination, f.source, f.width, f.height, f.pattern, MatrixInt16ByteStage{m});
    else  // the samples sit at the top of 16 bits; the stage takes their 12-bit values
        DemosaicCorrected<Packed12Samples, OutputBgr16, LastColumn::CopyPixel>(
            f.destination, f.source, f.width, f.height, f.pattern, MatrixInt16Stage{m, 4});
    return ZlvErrorSuccess;
}

// The BitsUsed that a 16-bit Bayer source must have for an output code: 0 for any, -1 for a code this
// path does not serve from such a source.
int32_t RequiredBitsUsed16(uint32_t code)
{
    switch (code) {
    case OutputMono8: case OutputMono8Bt709: case OutputBgr16: return 0;
    case OutputMono16: case OutputMono16Bt709: case OutputBgra16: case OutputRgba16: return 16;
    case OutputMono10: case OutputMono10Bt709: case OutputBgr10: case OutputBgra10: case OutputRgb10:
    case OutputRgba10: return 10;
    case OutputMono12: case OutputMono12Bt709: case OutputBgr12: case OutputBgra12: case OutputRgb12:
    case OutputRgba12: return 12;
    default: return -1;
    }
}

template <bool Swapped>
void DemosaicRaw16Corrected(const Frame& f, uint32_t code, const ContainerWordImage& words, const Q10Matrix& m,
                            unsigned bgr16Shift)
{
    using Words = ContainerWordSamples<Swapped>;
    if (code == OutputBgr16) {
        // BGR16 holds values of BitsUsed bits, with the column layout of the Raw16 one-calls.
        DemosaicCorrected<Words, OutputBgr16, LastColumn::CopyThirdLast>(f.destination, &words, f.width, f.height,
                                                                         f.pattern, MatrixInt16Stage{m, bgr16Shift});
        return;
    }
    const MatrixInt16Stage stage{m, 0};
    WithOutputCode<OutputMono8, OutputMono8Bt709, OutputMono16, OutputMono16Bt709, OutputMono10, OutputMono10Bt709,
                   OutputMono12, OutputMono12Bt709, OutputBgr10, OutputBgr12, OutputBgra10, OutputBgra12,
                   OutputBgra16, OutputRgb10, OutputRgb12, OutputRgba10, OutputRgba12, OutputRgba16>(
        code, [&](auto c) {
            DemosaicCorrected<Words, decltype(c)::value, LastColumn::CopyPixel>(f.destination, &words, f.width,
                                                                                f.height, f.pattern, stage);
        });
}

int32_t TransformRaw16(const Frame& f, const ZlvPixelInfo& in, uint32_t code, const float* matrix)
{
    const int32_t required = RequiredBitsUsed16(code);
    if (required < 0) return ZlvErrorBadParameter;
    // Every shift from 0 to 16 is defined; a BitsUsed above 16 would make it negative.
    const bool lowAligned = in.Alignment == 1;
    if (required > 0 ? in.BitsUsed != uint32_t(required)
                     : in.BitsUsed > 16 && (code == OutputBgr16 || lowAligned))
        return ZlvErrorNotImplemented;
    if (!IsBayerSizeAccepted(f.width, f.height, code == OutputBgr16)) return ZlvErrorBadParameter;
    const Q10Matrix m = MakeQ10Matrix(matrix);
    const ContainerWordImage words{static_cast<const uint8_t*>(f.source), lowAligned ? 16 - in.BitsUsed : 0};
    const unsigned bgr16Shift = code == OutputBgr16 ? 16 - in.BitsUsed : 0;
    if (in.Endianness == 1)
        DemosaicRaw16Corrected<true>(f, code, words, m, bgr16Shift);
    else
        DemosaicRaw16Corrected<false>(f, code, words, m, bgr16Shift);
    return ZlvErrorSuccess;
}

// One source pixel to one destination pixel; the source's fourth byte is never read, the destination's
// never written.
template <uint32_t Layout, uint32_t Code>
void MapCorrected(void* destination, const void* source, size_t count, const MatrixInt8Stage& stage)
{
    constexpr size_t kInBytes = Layout == ZlvPixelLayoutRgb || Layout == ZlvPixelLayoutBgr ? 3 : 4;
    constexpr bool kRgbFirst = Layout == ZlvPixelLayoutRgb || Layout == ZlvPixelLayoutRgba;
    using Writer = PixelWriter<Code, 8>;
    MapPixels<kInBytes, Writer::kBytes>(destination, source, count, [stage](uint8_t* out, const uint8_t* in) {
        const Rgb p = stage(kRgbFirst ? Rgb{in[0], in[1], in[2]} : Rgb{in[2], in[1], in[0]});
        Writer::Store(out, p.r, p.g, p.b);
    });
}

int32_t TransformRgbFamily(const ZlvImageRecord& source, const ZlvImageRecord& destination, uint32_t code,
                           const float* matrix)
{
    const ZlvPixelInfo& in = source.ImageInfo.PixelInfo;
    const uint32_t layout = in.PixelLayout;
    const bool threeBytes = layout == ZlvPixelLayoutRgb || layout == ZlvPixelLayoutBgr;
    if (in.BitsPerPixel != (threeBytes ? 24u : 32u)) return ZlvErrorBadParameter;
    if (code < OutputBgr8 || code > OutputRgba8) return ZlvErrorBadParameter;
    const size_t count = size_t{source.ImageInfo.Width} * source.ImageInfo.Height;
    const MatrixInt8Stage stage{MakeQ10Matrix(matrix)};
    WithOutputCode<OutputBgr8, OutputBgra8, OutputRgb8, OutputRgba8>(code, [&](auto c) {
        constexpr uint32_t kCode = decltype(c)::value;
        void* const out = destination.Data;
        const void* const in = source.Data;
        switch (layout) {
        case ZlvPixelLayoutRgb: MapCorrected<ZlvPixelLayoutRgb, kCode>(out, in, count, stage); break;
        case ZlvPixelLayoutBgr: MapCorrected<ZlvPixelLayoutBgr, kCode>(out, in, count, stage); break;
        case ZlvPixelLayoutRgba: MapCorrected<ZlvPixelLayoutRgba, kCode>(out, in, count, stage); break;
        default: MapCorrected<ZlvPixelLayoutBgra, kCode>(out, in, count, stage); break;
        }
    });
    return ZlvErrorSuccess;
}

}  // namespace

int32_t TransformImageWithColorMatrix(const ZlvImageRecord& source, const ZlvImageRecord& destination,
                                      const float* matrix)
{
    uint32_t code = 0;
    const int32_t status = SelectOutputFormatCode(&code, destination);
    if (status != ZlvErrorSuccess) return status;
    const ZlvImageInfo& image = source.ImageInfo;
    const ZlvPixelInfo& in = image.PixelInfo;
    const Frame frame{destination.Data, source.Data, image.Width, image.Height, ExchangeBayerPattern(in.BayerPattern)};
    switch (in.PixelLayout) {
    case ZlvPixelLayoutRaw:
        if (in.BitsPerPixel == 8) return TransformRaw8(frame, code, matrix);
        if (in.BitsPerPixel == 16) return TransformRaw16(frame, in, code, matrix);
        return ZlvErrorBadParameter;
    case ZlvPixelLayoutRawPacked: return TransformRaw12Packed(frame, code, matrix);
    case ZlvPixelLayoutRgb:
    case ZlvPixelLayoutBgr:
    case ZlvPixelLayoutRgba:
    case ZlvPixelLayoutBgra: return TransformRgbFamily(source, destination, code, matrix);
    default: return ZlvErrorBadParameter;
    }
}

}  // namespace zlv::color
