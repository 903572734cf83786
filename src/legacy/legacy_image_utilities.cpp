// Legacy image utilities: bits per pixel, the information-block copy, flips and scan-line resampling,
// over the kernels of the newer family with the legacy checks and codes.
#include <zlv/kez.h>

#include <cstring>

#include "convert/resample.h"
#include "convert/buffer_layout.h"
#include "legacy/legacy_status.h"

using namespace zlv;
using namespace zlv::legacy;

namespace {

// The success value of the two resamplers.
constexpr KEZ_ResultCode kKezResampled = 1;

// The legacy query does not know the later 12-bit codes.
uint32_t LegacyBitsPerPixelOf(uint32_t code)
{
    switch (code) {
    case 144: case 145: case 148: case 149: return 0;
    default: return BitsPerPixelOf(code);
    }
}

}  // namespace

KEZ_ResultCode KEZ_GetBitsPerPixel(uint32_t code, uint32_t* bitsPerPixel)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!bitsPerPixel) return KezBadParameter(2);
        const uint32_t bits = LegacyBitsPerPixelOf(code);
        if (bits == 0) return KezBadParameter(1);
        *bitsPerPixel = bits;
        return kKezDone;
    });
}

KEZ_ResultCode KEZ_GetPVX(void* destination, const void* source, uint32_t width, uint32_t height, uint32_t code,
                          int32_t line, uint32_t kind)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!destination) return KezBadParameter(1);
        if (!source) return KezBadParameter(2);
        if (width == 0) return KezBadParameter(3);
        if (height == 0) return KezBadParameter(4);
        const uint32_t bits = LegacyBitsPerPixelOf(code);
        if (bits == 0) return KezBadParameter(5);
        const PvxBlock block = LocatePvxBlock(width, height, bits, line, kind);
        switch (block.outcome) {
        case PvxOutcome::Unaligned: return KezBadParameter(2);  // the bit offset, reported as the source's code
        case PvxOutcome::BadKind: return KezBadParameter(7);
        case PvxOutcome::Outside: return kKezUnclassified;
        case PvxOutcome::Found: break;
        }
        std::memmove(destination, static_cast<const uint8_t*>(source) + block.offset, block.bytes);
        return kKezDone;
    });
}

// The rows trade places byte for byte, so no row buffer is needed and nothing can fail after the checks.
KEZ_ResultCode KEZ_FlipVertical(void* buffer, uint32_t rowBytes, uint32_t rows)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!buffer) return KezBadParameter(1);
        if (rowBytes == 0) return KezBadParameter(2);
        if (rows < 2) return KezBadParameter(3);
        FlipRowsInPlace(buffer, rowBytes, rows);
        return kKezDone;
    });
}

KEZ_ResultCode KEZ_Flip(void* buffer, uint32_t width, uint32_t height, int32_t mode, uint32_t code)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!buffer) return KezBadParameter(1);
        if (height < 2 || width == 0) return KezBadParameter(3);  // a width of 0 shares the height's code
        if (mode < 1 || mode > 3) return KezBadParameter(4);
        if (mode != 2 && !FlipServesCode(code)) return KezBadParameter(5);
        if (!FlipWidthFits(code, width)) return KezBadParameter(3);
        FlipImage(buffer, width, height, static_cast<uint32_t>(mode), code);
        return kKezDone;
    });
}

KEZ_ResultCode KEZ_GetResampledScanlineLength(int32_t* length, int32_t count, float sourceFactor,
                                              float destinationFactor)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!length) return KezBadParameter(1);
        // A quotient that leaves 32 bits, a source factor of 0 among them, is refused as the length's.
        return ComputeResampledLength(count, sourceFactor, destinationFactor, length) ? kKezDone
                                                                                     : KezBadParameter(3);
    });
}

KEZ_ResultCode KEZ_ResampleScanlinesEx(void* destination, const void* source, int32_t destinationCount,
                                       int32_t destinationStride, int32_t sourceCount, int32_t sourceStride,
                                       float sourceFactor, float destinationFactor, int32_t lines,
                                       uint32_t bytesPerElement, uint32_t mode)
{
    return GuardLegacy([&]() -> KEZ_ResultCode {
        if (!destination) return KezBadParameter(1);
        if (!source) return KezBadParameter(2);
        if (bytesPerElement < 1 || bytesPerElement > 6) return KezBadParameter(10);
        if (mode != ResampleNearest && mode != ResampleLinear) return KezBadParameter(11);
        // No table of a negative size can be allocated.
        if (destinationCount < 0) return kKezOutOfMemory;
        if (destinationCount == 0 || lines <= 0) return kKezResampled;
        if (sourceCount <= 0) return KezBadParameter(5);
        // The quotient is taken in single precision and only then widened; a destination factor of 0
        // gives an infinite or undefined ratio, whose positions are limited to the source line.
        const float ratio = sourceFactor / destinationFactor;
        return ResampleLines(destination, source, destinationCount, destinationStride, sourceCount, sourceStride,
                             lines, bytesPerElement, static_cast<ResampleMode>(mode), static_cast<double>(ratio))
                   ? kKezResampled
                   : kKezOutOfMemory;
    });
}

KEZ_ResultCode KEZ_ResampleScanlines(void* destination, const void* source, int32_t destinationCount,
                                     int32_t sourceCount, float sourceFactor, float destinationFactor, int32_t lines,
                                     uint32_t bytesPerElement, uint32_t mode)
{
    return KEZ_ResampleScanlinesEx(destination, source, destinationCount, destinationCount, sourceCount, sourceCount,
                                   sourceFactor, destinationFactor, lines, bytesPerElement, mode);
}
