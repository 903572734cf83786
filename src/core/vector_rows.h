// Vector rows for the hottest conversions. Each one computes exactly what its plain rule computes,
// touches only the pixels it reports, and returns how many pixels (from the first) it has done; the
// plain rule finishes the rest. Callers pick one once per call, by processor feature.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// Pixel span [0, count) of one source layout to another; returns the pixels done.
using VectorSpan = size_t (*)(uint8_t* out, const uint8_t* in, size_t count);

// 2x2 demosaic of one row of 8-bit samples, for rows A and B as the plain row rule names them; covers
// pixels [0, n) with n even and n <= width - 2. `firstLeads`: the window's first colour is stored as a
// pixel's first byte (3-byte outputs), or is blue (luma outputs, which weigh as BGR would).
using VectorDemosaicRow = size_t (*)(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                     bool firstLeads);

// 3x3 interpolation of one interior row of 8-bit samples into 3-byte pixels (rows above, at and below);
// `ownFirst`: odd pixels are sites of the row's colour (red in a red row). Covers pixels [1, n) with n
// odd and n <= width - 1, and returns n.
using VectorDemosaicRow3x3 = size_t (*)(uint8_t* out, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                                        size_t width, bool redRow, bool ownFirst, bool rgbOrder);
VectorDemosaicRow3x3 DemosaicRow3x3To3Bytes();

// BGR8 <-> RGB8 (the same exchange either way); `inPlace` when the output is the input.
VectorSpan SwapRedBlue3Span(bool inPlace);
// Luma of 3-byte pixels with red at byte `red` (0 or 2): BT.601 or BT.709.
VectorSpan Luma3Span(unsigned red, bool bt709);
// Grey bytes to three equal bytes.
VectorSpan Grey3Span();
// 16-bit words (little-endian, or `swapped`) to their high byte rounded by bit 7, 255 kept.
VectorSpan WordsToRoundedHighBytesSpan(bool swapped);
// 12p pairs or 10p quads (the span counts these groups) to Mono8 bytes or to words of their own depth.
VectorSpan UnpackPackedSpan(unsigned bits, bool bytes);
// YUV 4:2:2 pairs (the span counts pairs) to BGR8 or RGB8 by the packed-table conversion.
VectorSpan Yuv422PairsTo3BytesSpan(bool rgbOrder);
// Bayer row to BGR8/RGB8, and to BT.601 or BT.709 luma bytes.
VectorDemosaicRow DemosaicRow2x2To3Bytes();
VectorDemosaicRow DemosaicRow2x2ToLuma(bool bt709);
// Bayer row to 3-byte pixels through a Q10 matrix (nine coefficients, row r for output channel r) with
// the 8-bit clamp of the colour-correction rule; `firstIsRed`: the window's first colour is red;
// `rgbOrder`: red is stored first. Covers pixels [0, n) as VectorDemosaicRow does. The row is chosen for
// its coefficients (those within 16 bits take a faster one) and serves only them.
using VectorMatrixRow = size_t (*)(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width, bool firstIsRed,
                                   bool rgbOrder, const int32_t* coefficients);
VectorMatrixRow DemosaicRow2x2To3BytesMatrixInt8(const int32_t* coefficients);
// 2x2 demosaic of rows of 16-bit words into BGR16 through the 16-bit Q10 matrix: each sample is the
// word (bytes exchanged when `swapped`) moved up by `sampleShift` and cut to 16 bits, and each channel
// of the window is moved down by `channelShift` (0 to 16) before the matrix. Covers pixels
// [0, width - 2) for an even width of at least 18, and returns that count.
using VectorWordMatrixRow = size_t (*)(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                       bool firstIsRed, unsigned sampleShift, bool swapped, unsigned channelShift,
                                       const int32_t* coefficients);
VectorWordMatrixRow DemosaicWordRow2x2ToBgr16MatrixInt16();
// Bayer row to the integer demosaics' Y U V bytes; `firstLeads` here means the window's first colour is red.
VectorDemosaicRow DemosaicRow2x2ToYuv444();
// The same from rows of 16-bit words whose samples are reduced to their top byte first (each word, bytes
// exchanged when `swapped`, moved up by `shift` and cut to 16 bits); the rows are byte addresses.
enum class DemosaicBytes { Color3, Luma601, Luma709 };
VectorDemosaicRow DemosaicWordRow2x2ToBytes(unsigned shift, bool swapped, DemosaicBytes output);
// Bayer row of little-endian 16-bit samples to BGR8/RGB8: the green sum runs on the whole samples and
// each channel keeps its top byte.
VectorDemosaicRow DemosaicWordRow2x2To3Bytes();
// Bayer row of 12Packed pairs to 8-bit outputs, which take each sample's high byte as an 8-bit sample.
VectorDemosaicRow DemosaicPacked12Row2x2ToBytes(DemosaicBytes output);

// Bayer row of 16-bit words (bytes exchanged when `swapped`, moved up by `shift` and cut to 16 bits) to
// 3-channel outputs of 16-bit words, each channel shifted right by `drop`; the same span and meaning of
// `firstLeads` as a VectorDemosaicRow. Empty where the processor lacks the instructions.
struct VectorDemosaicWordRow {
    size_t (*run)(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width, bool firstLeads, unsigned shift,
                  unsigned drop) = nullptr;
    unsigned shift = 0, drop = 0;
    explicit operator bool() const { return run != nullptr; }
};
VectorDemosaicWordRow DemosaicWordRow2x2To3Words(unsigned shift, bool swapped, unsigned drop);

// 2x2 demosaic of one row of a 12p or 10p stream into BGR8/RGB8, the rows given as the stream index of
// their first sample; the same span and meaning of `firstLeads` as a VectorDemosaicRow. Reads only bytes
// that hold samples of the two rows (and, for a row that starts inside a byte group, the group's start).
using VectorDemosaicStreamRow = size_t (*)(uint8_t* out, const uint8_t* stream, uint64_t firstA, uint64_t firstB,
                                           size_t width, bool firstLeads);
VectorDemosaicStreamRow DemosaicStreamRow2x2To3Bytes(unsigned bits);

// CYGM rows of 8-bit samples to 8-bit outputs. The 2x2 rules take a field-1 row a (even or odd) and a
// field-2 row b; the binned rules an upper row a and the lower row b of one field; the 3x3 rules the
// frame lines a, b, c above, at and below an output row of class k mod 4. 2x2 and binned rows cover
// pixels [0, width - 2) and return width - 2 (0 when the row is too short); 3x3 rows cover pixels
// [1, width - 1) and return width - 1 (1 when too short).
enum class CygmRowRule : uint8_t {
    Window2x2EvenField1, Window2x2OddField1, BinOuter, BinInner,
    Window3x3Class0, Window3x3Class1, Window3x3Class2, Window3x3Class3,
};
// Bgra8 and Rgba8 leave each pixel's fourth byte as the destination holds it.
enum class CygmRowStore : uint8_t { Bgr8, Rgb8, Mono601, Mono709, Yuv422, Bgra8, Rgba8 };
using VectorCygmRow = size_t (*)(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* c, size_t width);
// nullptr where the processor lacks the instructions or the store has no vector row (YUV 4:2:2 of 3x3).
VectorCygmRow CygmRow(CygmRowRule rule, CygmRowStore store);

}  // namespace zlv
