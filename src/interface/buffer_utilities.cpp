// The buffer exports: bits per pixel of a camera colour code, flips, the information-block copy and
// the length of a resampled scan line, and the resampler.
#include <zlv/zlv.h>

#include <cstring>

#include "convert/buffer_layout.h"
#include "convert/resample.h"
#include "core/export_guard.h"

using namespace zlv;

namespace {

// The resampler reports success as 1, unlike every other function of the family.
constexpr int32_t kResampled = 1;

// The checks of both resampling exports, then the resampler.
int32_t ResampleScanlines(void* destination, const void* source, int32_t destinationCount,
                          int32_t destinationStride, int32_t sourceCount, int32_t sourceStride, int32_t lines,
                          uint32_t bytesPerElement, uint32_t mode, float num, float den)
{
    // A NaN denominator passes this test; its positions are limited like any other out of range.
    if (!destination || !source || den == 0.0f) return ZlvErrorBadParameter;
    if (bytesPerElement < 1 || bytesPerElement > 6) return ZlvErrorBadParameter;
    if (mode != ResampleNearest && mode != ResampleLinear) return ZlvErrorBadParameter;
    if (sourceCount <= 0) return ZlvErrorBadParameter;
    // No table of a negative size can be allocated.
    if (destinationCount < 0) return ZlvErrorResources;
    if (lines <= 0 || destinationCount == 0) return kResampled;
    // The quotient is taken in single precision and only then widened.
    const float ratio = num / den;
    return ResampleLines(destination, source, destinationCount, destinationStride, sourceCount, sourceStride,
                         lines, bytesPerElement, static_cast<ResampleMode>(mode), static_cast<double>(ratio))
               ? kResampled
               : ZlvErrorResources;
}

}  // namespace

ZlvErrorType ZlvGetBitsPerPixel(uint32_t code, uint32_t* bitsPerPixel)
{
    return GuardExport([&]() -> int32_t {
        const uint32_t bits = BitsPerPixelOf(code);
        if (!bitsPerPixel || bits == 0) return ZlvErrorBadParameter;
        *bitsPerPixel = bits;
        return ZlvErrorSuccess;
    });
}

// The rows trade places byte for byte, so no row buffer is needed and nothing can fail after the checks.
ZlvErrorType ZlvFlipVertical(void* buffer, uint32_t rowBytes, uint32_t rows)
{
    return GuardExport([&]() -> int32_t {
        if (!buffer || rowBytes == 0 || rows < 2) return ZlvErrorBadParameter;
        FlipRowsInPlace(buffer, rowBytes, rows);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvFlip(void* buffer, uint32_t width, uint32_t height, uint32_t mode, uint32_t code)
{
    return GuardExport([&]() -> int32_t {
        if (!buffer || height < 2 || width == 0) return ZlvErrorBadParameter;
        if (mode < 1 || mode > 3) return ZlvErrorBadParameter;
        if (mode != 2 && !FlipServesCode(code)) return ZlvErrorBadParameter;
        if (!FlipWidthFits(code, width)) return ZlvErrorBadParameter;
        FlipImage(buffer, width, height, mode, code);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvGetPVX(void* destination, const void* source, uint32_t width, uint32_t height, uint32_t code,
                       int32_t line, uint32_t kind)
{
    return GuardExport([&]() -> int32_t {
        if (!destination || !source || width == 0 || height == 0) return ZlvErrorBadParameter;
        const uint32_t bits = BitsPerPixelOf(code);
        if (bits == 0) return ZlvErrorBadParameter;
        const PvxBlock block = LocatePvxBlock(width, height, bits, line, kind);
        if (block.outcome == PvxOutcome::Outside) return ZlvErrorInternalFault;
        if (block.outcome != PvxOutcome::Found) return ZlvErrorBadParameter;
        std::memmove(destination, static_cast<const uint8_t*>(source) + block.offset, block.bytes);
        return ZlvErrorSuccess;
    });
}

ZlvErrorType ZlvGetResampledScanlineLength(int32_t* length, int32_t count, float first, float second)
{
    return GuardExport([&]() -> int32_t {
        if (!length || second == 0.0f) return ZlvErrorBadParameter;
        return ComputeResampledLength(count, first, second, length) ? ZlvErrorSuccess : ZlvErrorBadParameter;
    });
}

int32_t ZlvResampleScanlinesEx(void* destination, const void* source, int32_t destinationCount,
                               int32_t destinationStride, int32_t sourceCount, int32_t sourceStride, int32_t lines,
                               uint32_t bytesPerElement, uint32_t mode, float num, float den)
{
    return GuardExport([&] {
        return ResampleScanlines(destination, source, destinationCount, destinationStride, sourceCount, sourceStride,
                                 lines, bytesPerElement, mode, num, den);
    });
}

int32_t ZlvResampleScanlines(void* destination, const void* source, int32_t destinationCount, int32_t sourceCount,
                             int32_t lines, uint32_t bytesPerElement, uint32_t mode, float num, float den)
{
    return GuardExport([&] {
        return ResampleScanlines(destination, source, destinationCount, destinationCount, sourceCount, sourceCount,
                                 lines, bytesPerElement, mode, num, den);
    });
}
