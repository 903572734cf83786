#include "bayer/bayer_pattern.h"
#include "bayer/demosaic2x2.h"
#include "bayer/raw8.h"
#include "core/row_cursor.h"

namespace zlv {
namespace {

// BT.601 studio-range YCbCr of a pixel pair, stored through the group cursor of the row.
struct Yuv422RowSink {
    uint8_t* row;  // the group of the row's first pixel, whose index is even

    void PutPair(size_t x, Rgb p0, Rgb p1)
    {
        const StudioYCbCr first = StudioYCbCrOf(p0.r, p0.g, p0.b), second = StudioYCbCrOf(p1.r, p1.g, p1.b);
        Yuv422Cursor at{row + 2 * x};
        at.StorePair(first.y, first.cb, first.cr, second.y, second.cb, second.cr);
    }
    template <class Samples, bool>
    size_t VectorPixels(typename Samples::Row, typename Samples::Row, size_t)
    {
        return 0;
    }
};

}  // namespace

void DemosaicRaw8ToYuv422(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                          uint32_t pattern)
{
    Demosaic2x2Rows<ByteSamples, LastColumn::Recompute>(source, width, height, pattern, 2, [&](size_t y) {
        return Yuv422RowSink{destination + 2 * y * width};
    });
    RepeatRowAbove<2>(destination, width, height);
}

bool DemosaicRaw8(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                  uint32_t pattern)
{
    return WithOutputCode<IsByteOrMono16Output>(code, [&](auto outputCode) {
        constexpr uint32_t kCode = decltype(outputCode)::value;
        constexpr OutputFormat kFormat = kOutputFormats[kCode];
        const VectorDemosaicRow vector = kFormat.channels == 3 && kFormat.bits == 8 ? DemosaicRow2x2To3Bytes()
                                         : kFormat.channels == 1 && kFormat.bits == 8
                                             ? DemosaicRow2x2ToLuma(kFormat.luma == Luma::Bt709)
                                             : nullptr;
        Demosaic2x2Image<ByteSamples, kCode, LastColumn::Recompute>(destination, source, width, height, pattern,
                                                                     vector);
    });
}

}  // namespace zlv
