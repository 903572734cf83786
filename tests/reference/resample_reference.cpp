/*
 * Resamples lines of elements by nearest copy or by linear blend between two neighbours.
 * RefResampleLines computes the ratio once, then maps each destination index back to a source
 * position. LinearSourceTap builds on NearestSourceIndex, so both modes share one rounding and one
 * clamp.
 */
#include "reference/resample_reference.h"

namespace zlvref {

double ResampleRatio(float num, float den)
{
    // Rounded to float before widening, so 1/3 keeps its float error; a double division could move
    // positions lying near a half.
    const float quotient = num / den;
    return static_cast<double>(quotient);
}

uint32_t NearestSourceIndex(int64_t i, int32_t srcCount, double ratio)
{
    // Truncating after adding 0.5 rounds halves up: i = 3 at ratio 0.5 gives 1.5, then index 2.
    const double position = static_cast<double>(i) * ratio + 0.5;
    const int64_t whole = static_cast<int64_t>(position);
    // Taken as unsigned, so that a position before the line start lands on the last element too.
    const uint32_t index = static_cast<uint32_t>(whole);
    // Needs srcCount of at least 1; 0 would wrap to the largest index and disable the clamp.
    const uint32_t last = static_cast<uint32_t>(srcCount - 1);
    return index > last ? last : index;
}

LinearTap LinearSourceTap(int64_t i, int32_t srcCount, double ratio)
{
    LinearTap tap;
    tap.position = NearestSourceIndex(i, srcCount, ratio);
    tap.fraction = 0;
    const uint32_t last = static_cast<uint32_t>(srcCount - 1);
    // The end elements keep fraction 0, so the blend never reads before the first or past the last
    // element.
    if (tap.position != 0 && tap.position != last) {
        const double offset = static_cast<double>(i) * ratio - static_cast<double>(tap.position);
        // In 1/1024 steps, signed: i = 1 at ratio 1.75 takes position 2 and fraction -256.
        tap.fraction = static_cast<int32_t>(offset * 1024.0);
    }
    return tap;
}

uint8_t BlendByte(uint8_t a, uint8_t b, uint32_t weightA, uint32_t weightB)
{
    // The weights must sum to 1024 for the shift to restore the scale: 100 and 200 at 768 and 256
    // give 125.
    return static_cast<uint8_t>((weightA * a + weightB * b) >> 10);
}

void RefResampleLines(uint8_t* dst, const uint8_t* src, int32_t dstCount, int32_t dstStride, int32_t srcCount,
                      int32_t srcStride, int32_t lines, uint32_t bytesPerElement, uint32_t mode, float num,
                      float den)
{
    const double ratio = ResampleRatio(num, den);
    const int64_t bpe = bytesPerElement;
    for (int64_t line = 0; line < lines; ++line) {
        // Strides count elements, not bytes.
        uint8_t* out = dst + line * dstStride * bpe;
        const uint8_t* in = src + line * srcStride * bpe;
        for (int64_t i = 0; i < dstCount; ++i) {
            uint8_t* target = out + i * bpe;
            if (mode == 0) {
                const uint8_t* from = in + NearestSourceIndex(i, srcCount, ratio) * bpe;
                for (int64_t k = 0; k < bpe; ++k) target[k] = from[k];
                continue;
            }
            const LinearTap tap = LinearSourceTap(i, srcCount, ratio);
            const uint8_t* here = in + int64_t(tap.position) * bpe;
            const uint8_t* other = here;
            uint32_t weightHere = 1024, weightOther = 0;
            if (tap.fraction < 0) {
                other = here - bpe;
                weightOther = static_cast<uint32_t>(-tap.fraction);
                weightHere = 1024 - weightOther;
            } else if (tap.fraction > 0) {
                other = here + bpe;
                weightOther = static_cast<uint32_t>(tap.fraction);
                weightHere = 1024 - weightOther;
            }
            // Bytes blend independently, without carry between them; fraction 0 reproduces the
            // source exactly.
            for (int64_t k = 0; k < bpe; ++k) target[k] = BlendByte(here[k], other[k], weightHere, weightOther);
        }
    }
}

}  // namespace zlvref
