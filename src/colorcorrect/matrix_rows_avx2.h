// The vector rows of the corrected 2x2 demosaic, for the two matrix corrections. Each computes exactly
// what the plain window and correction compute and returns how many pixels (from the first) it has done.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// Bayer row to 3-byte pixels through a Q10 matrix (nine coefficients, row r for output channel r) with
// the 8-bit clamp of the colour-correction rule; `firstIsRed`: the window's first colour is red;
// `rgbOrder`: red is stored first. Covers pixels [0, n) with n even and n <= width - 2. The row is
// chosen for its coefficients (those within 16 bits take a faster one) and serves only them; nullptr
// where the processor lacks the instructions.
using VectorMatrixRow = size_t (*)(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width, bool firstIsRed,
                                   bool rgbOrder, const int32_t* coefficients);
VectorMatrixRow DemosaicRow2x2To3BytesMatrixInt8(const int32_t* coefficients);

// The same for two rows that share row B (`a0` over it for `out0`, `a1` for `out1`), which does the
// second colour's part once for both; the pixels covered are those of the single row. nullptr where
// these coefficients have no such row, or the processor lacks the instructions.
using VectorMatrixRowPair = size_t (*)(uint8_t* out0, uint8_t* out1, const uint8_t* a0, const uint8_t* a1,
                                       const uint8_t* b, size_t width, bool firstIsRed, bool rgbOrder,
                                       const int32_t* coefficients);
VectorMatrixRowPair DemosaicRowPair2x2To3BytesMatrixInt8(const int32_t* coefficients);

// 2x2 demosaic of rows of 16-bit words into BGR16 through the 16-bit Q10 matrix: each sample is the
// word (bytes exchanged when `swapped`) moved up by `sampleShift` and cut to 16 bits, and each channel
// of the window is moved down by `channelShift` (0 to 16) before the matrix. Covers pixels
// [0, width - 2) for an even width of at least 18, and returns that count.
using VectorWordMatrixRow = size_t (*)(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                       bool firstIsRed, unsigned sampleShift, bool swapped, unsigned channelShift,
                                       const int32_t* coefficients);
VectorWordMatrixRow DemosaicWordRow2x2ToBgr16MatrixInt16();

}  // namespace zlv
