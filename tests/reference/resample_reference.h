// Plain reference of the horizontal scan-line resampler, written from its rules: the nearest and the
// linear position of every destination element, and a line-by-line resampling that reads and writes
// one byte at a time. Valid for ratios whose positions stay well inside 32 bits and srcCount >= 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zlvref {

// The ratio between neighbouring destination elements: a single-precision quotient, then widened.
double ResampleRatio(float num, float den);

// Source element taken by destination element i in nearest mode (also the linear mode's position).
uint32_t NearestSourceIndex(int64_t i, int32_t srcCount, double ratio);

// Linear mode: the source position p and the signed fraction in 1024ths (0 at both ends of the line).
struct LinearTap {
    uint32_t position;
    int32_t fraction;
};
LinearTap LinearSourceTap(int64_t i, int32_t srcCount, double ratio);

// One byte of a blend of two source bytes whose weights add up to 1024.
uint8_t BlendByte(uint8_t a, uint8_t b, uint32_t weightA, uint32_t weightB);

// Resamples `lines` lines of `bytesPerElement`-byte elements; dst and src point at line 0 and the
// strides (in elements) may be negative. Writes only the dstCount elements of each line.
void RefResampleLines(uint8_t* dst, const uint8_t* src, int32_t dstCount, int32_t dstStride, int32_t srcCount,
                      int32_t srcStride, int32_t lines, uint32_t bytesPerElement, uint32_t mode, float num,
                      float den);

}  // namespace zlvref
