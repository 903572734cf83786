// Horizontal resampling of scan lines: the position tables and the line kernel that both families share.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

enum ResampleMode : uint32_t { ResampleNearest = 0, ResampleLinear = 1 };

// Entry i = trunc(i * ratio + 0.5) as an unsigned 32-bit number, limited to sourceCount - 1 (so a
// negative position becomes the last element too). sourceCount is at least 1.
void FillNearestIndexTable(uint32_t* table, size_t count, int32_t sourceCount, double ratio);

// Positions as FillNearestIndexTable; fraction i = trunc((i * ratio - position) * 1024), 0 at the
// first and the last source element, so a blend with the neighbour never leaves the line.
void FillLinearIndexTable(int32_t* positions, int32_t* fractions, size_t count, int32_t sourceCount, double ratio);

// Resamples `lines` lines of sourceCount elements to destinationCount elements; strides are in elements
// and may be negative. The caller has checked sourceCount >= 1, destinationCount >= 0, bytesPerElement
// in 1..6 and the mode. Returns false, having written nothing, when the tables cannot be allocated.
bool ResampleLines(void* destination, const void* source, int32_t destinationCount, int32_t destinationStride,
                   int32_t sourceCount, int32_t sourceStride, int32_t lines, uint32_t bytesPerElement,
                   ResampleMode mode, double ratio);

}  // namespace zlv
