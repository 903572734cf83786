/*
 * Demosaics 8-bit, packed 12-bit and 16-bit Bayer images to luma or BGR, optionally passing the
 * pixels through a fixed-point colour matrix. Sizes and the record's kind are checked before
 * anything is written. The conversion and the correction then choose one template instance, so
 * neither is decided again per pixel. The handle form first turns a registered handle into a
 * record and then follows the same path.
 */
#include "colorcorrect/corrected_bayer.h"

#include <algorithm>

#include "bayer/raw8.h"
#include "bayer/raw_packed.h"
#include "colorcorrect/corrected_demosaic.h"
#include "colorcorrect/registry.h"

namespace zlv::color {
namespace {

using BigEndianWords = WordSamples<16, 0, true>;  // b0 x 256 + b1 on this little-endian host

// The correction is a template parameter, so one switch serves the plain and both matrix forms.
// Only the two Raw16 cases use `shift`, by wrapping the correction in AfterShift.
template <class Correction>
void Convert(BayerConversion conversion, void* dst, const void* src, size_t w, size_t h, uint32_t pattern,
             uint32_t shift, const Correction& correct)
{
    switch (conversion) {
    case BayerConversion::Raw8ToY8:
        DemosaicCorrected<ByteSamples, OutputMono8, LastColumn::CopyPixel>(dst, src, w, h, pattern, correct);
        break;
    case BayerConversion::Raw8ToBgr8:
        DemosaicCorrected<ByteSamples, OutputBgr8, LastColumn::CopyPixel>(dst, src, w, h, pattern, correct);
        break;
    case BayerConversion::Raw12ToBgr8:
        DemosaicCorrected<Packed12HighBytes, OutputBgr8, LastColumn::CopyPixel>(dst, src, w, h, pattern, correct);
        break;
    case BayerConversion::Raw12ToBgr16:
        DemosaicCorrected<Packed12Values, OutputBgr16, LastColumn::CopyPixel>(dst, src, w, h, pattern, correct);
        break;
    case BayerConversion::Raw16ToBgr16:
        DemosaicCorrected<BigEndianWords, OutputBgr16, LastColumn::CopyThirdLast>(
            dst, src, w, h, pattern, AfterShift<Correction>{shift, correct});
        break;
    case BayerConversion::Raw16ToY16:
        DemosaicCorrected<BigEndianWords, OutputMono16, LastColumn::CopyThirdLast>(
            dst, src, w, h, pattern, AfterShift<Correction>{shift, correct});
        break;
    }
}

}  // namespace

ConversionStatus ConvertBayer(BayerConversion conversion, void* destination, const void* source, uint32_t width,
                              uint32_t height, uint32_t pattern, uint32_t shift, const CorrectionRecord* record)
{
    if (width < 2 || height < 2) return ConversionStatus::SizeNotServed;
    if (width % 2 != 0 && !TakesOddWidth(conversion)) return ConversionStatus::SizeNotServed;
    // Each conversion accepts a single matrix kind, so the last branch below need not test for the
    // 16-bit kind.
    if (record && record->kind != MatrixKindOf(conversion)) return ConversionStatus::KindNotServed;
    // A count of 40 becomes 16, below the 32 at which shifting a 32-bit operand is undefined.
    shift = std::min(shift, 16u);
    auto* dst = static_cast<uint8_t*>(destination);
    if (!record) {
        // The uncorrected 8-bit conversions are the plain demosaics of those sources.
        if (conversion == BayerConversion::Raw8ToY8 || conversion == BayerConversion::Raw8ToBgr8) {
            const uint32_t code = conversion == BayerConversion::Raw8ToY8 ? OutputMono8 : OutputBgr8;
            DemosaicRaw8(dst, static_cast<const uint8_t*>(source), width, height, code, pattern);
        } else if (conversion == BayerConversion::Raw12ToBgr8) {
            // This path recomputes the last column from the window before it, whereas the
            // corrected Raw12ToBgr8 copies the previous pixel.
            DemosaicRaw12Packed(dst, static_cast<const uint8_t*>(source), width, height, OutputBgr8, pattern);
        } else {
            // Only Raw12ToBgr16 and the two Raw16 conversions get here.
            Convert(conversion, dst, source, width, height, pattern, shift, NoCorrection{});
        }
    } else if (record->kind == CorrectionMatrixInt8) {
        Convert(conversion, dst, source, width, height, pattern, shift, MatrixInt8Correction{record->matrix});
    } else {
        Convert(conversion, dst, source, width, height, pattern, shift, MatrixInt16Correction{record->matrix});
    }
    return ConversionStatus::Done;
}

ConversionStatus ConvertBayerWithHandle(BayerConversion conversion, void* destination, const void* source,
                                        uint32_t width, uint32_t height, uint32_t pattern, uint32_t shift,
                                        const void* handle)
{
    // A null handle means no correction, not an error.
    if (!handle) return ConvertBayer(conversion, destination, source, width, height, pattern, shift, nullptr);
    CorrectionRecord record;
    // The lookup precedes the size checks, so an unknown handle with width 1 reports
    // NotRegistered. The conversion reads the local copy.
    if (!CopyRegisteredCorrection(handle, record)) return ConversionStatus::NotRegistered;
    return ConvertBayer(conversion, destination, source, width, height, pattern, shift, &record);
}

}  // namespace zlv::color
