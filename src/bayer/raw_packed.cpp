// 2x2 demosaic of packed Bayer data: 12Packed pairs and the 12p and 10p bit streams.
#include "bayer/bayer_pattern.h"
#include "bayer/demosaic2x2.h"
#include "bayer/raw_packed.h"

namespace zlv {
namespace {

// Pixels a band's vector rows have already stored, which the plain row then skips.
struct StoredPixels {
    size_t count = 0;
    explicit operator bool() const { return count != 0; }
};
template <class Row>
size_t RunVectorRow(StoredPixels stored, uint8_t*, const Row&, const Row&, size_t, bool)
{
    return stored.count;
}

// 3-byte outputs of a stream, where the vector rows run a band at a time so that each stream row is
// unpacked once: output row y pairs rows y and y+1 with the roles the plain 2x2 rows give them (row A
// holds the window's first colour in even columns), and the plain rule finishes each row.
template <unsigned Bits, uint32_t Code>
void DemosaicStreamTo3Bytes(uint8_t* destination, const uint8_t* source, size_t width, size_t height,
                            uint32_t pattern, VectorDemosaicStreamRows vector)
{
    using Samples = PackedStreamSamples<Bits>;
    using Writer = PixelWriter<Code, Samples::kBits>;
    const uint32_t colPhase = pattern & 1;
    const uint32_t rowPhase = (pattern >> 1) & 1;
    const bool firstIsRed = colPhase == 0;
    RunInBands(height - 1, width * (2 + Writer::kBytes), [&](size_t y0, size_t y1) {
        const StoredPixels stored{vector(destination, source, width, y0, y1, (rowPhase + colPhase) & 1,
                                         firstIsRed == Writer::kFormat.rgbOrder)};
        for (size_t y = y0; y < y1; ++y) {
            const auto top = Samples::RowOf(source, width, y);
            const auto bottom = Samples::RowOf(source, width, y + 1);
            const bool redOnTop = ((y + rowPhase) & 1) == 0;
            const PixelRowSink<Writer, StoredPixels> sink{destination + y * width * Writer::kBytes, stored};
            if (firstIsRed)
                DemosaicRow2x2<Samples, true, LastColumn::CopyPixel>(sink, redOnTop ? top : bottom,
                                                                     redOnTop ? bottom : top, width);
            else
                DemosaicRow2x2<Samples, false, LastColumn::CopyPixel>(sink, redOnTop ? bottom : top,
                                                                      redOnTop ? top : bottom, width);
        }
    });
    RepeatRowAbove<Writer::kBytes>(destination, width, height);
}

// The samples sit at the top of 16 bits and every output drops the bits it lacks only when it stores: an
// 8-bit green is (G1 + G2) >> 9, a luma shifts by 8 plus the dropped bits. The last column copies the
// whole pixel before it.
template <unsigned Bits, bool (*Served)(uint32_t)>
bool DemosaicPackedStream(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                          uint32_t pattern)
{
    return WithOutputCode<Served>(code, [&](auto outputCode) {
        constexpr uint32_t kCode = decltype(outputCode)::value;
        constexpr OutputFormat kFormat = kOutputFormats[kCode];
        if constexpr (kFormat.channels == 3 && kFormat.bits == 8) {
            if (const VectorDemosaicStreamRows vector = DemosaicStreamRows2x2To3Bytes(Bits)) {
                DemosaicStreamTo3Bytes<Bits, kCode>(destination, source, width, height, pattern, vector);
                return;
            }
        }
        // No vector row: the plain rule alone, for every other output and where the processor lacks them.
        Demosaic2x2Image<PackedStreamSamples<Bits>, kCode, LastColumn::CopyPixel, VectorDemosaicStreamRow>(
            destination, source, width, height, pattern);
    });
}

}  // namespace

bool DemosaicRaw12Packed(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                         uint32_t pattern)
{
    return WithOutputCode<IsByteOrWordOutputOf<12>>(code, [&](auto outputCode) {
        constexpr uint32_t kCode = decltype(outputCode)::value;
        constexpr OutputFormat kFormat = kOutputFormats[kCode];
        if constexpr (kFormat.bits == 8) {
            // 8-bit outputs average the high bytes, and the last column is computed again from the window
            // before it, leaving its fourth byte alone.
            const VectorDemosaicRow vector =
                kFormat.channels == 3   ? DemosaicPacked12Row2x2ToBytes(DemosaicBytes::Color3)
                : kFormat.channels == 1 ? DemosaicPacked12Row2x2ToBytes(
                                              kFormat.luma == Luma::Bt709 ? DemosaicBytes::Luma709 : DemosaicBytes::Luma601)
                                        : nullptr;
            Demosaic2x2Image<Packed12HighBytes, kCode, LastColumn::Recompute>(destination, source, width, height,
                                                                               pattern, vector);
        }
        else
            Demosaic2x2Image<Packed12Samples, kCode, LastColumn::CopyPixel>(destination, source, width, height,
                                                                             pattern);
    });
}

bool DemosaicRaw12p(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                    uint32_t pattern)
{
    return DemosaicPackedStream<12, IsByteOrWordOutputOf<12>>(destination, source, width, height, code, pattern);
}

bool DemosaicRaw10p(uint8_t* destination, const uint8_t* source, size_t width, size_t height, uint32_t code,
                    uint32_t pattern)
{
    return DemosaicPackedStream<10, IsByteOrWordOutputOf<10>>(destination, source, width, height, code, pattern);
}

bool DemosaicRaw12pToMono16(uint8_t* destination, const uint8_t* source, size_t width, size_t height,
                            uint32_t code, uint32_t pattern)
{
    return DemosaicPackedStream<12, IsMonoWordOutputOf<16>>(destination, source, width, height, code, pattern);
}

bool DemosaicRaw10pToMono16(uint8_t* destination, const uint8_t* source, size_t width, size_t height,
                            uint32_t code, uint32_t pattern)
{
    return DemosaicPackedStream<10, IsMonoWordOutputOf<16>>(destination, source, width, height, code, pattern);
}

}  // namespace zlv
