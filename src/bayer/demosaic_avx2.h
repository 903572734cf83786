// The vector rows of the Bayer demosaics. Each computes exactly what its plain rule computes, touches
// only the pixels it reports, and returns how many pixels (from the first) it has done; the plain rule
// finishes the rest. Callers pick one once per call; nullptr (or an empty row) where the processor
// lacks the instructions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bayer/raw8_integer.h"

namespace zlv {

struct DecodedRun;
struct DecodedRun16;

// 2x2 demosaic of one row of 8-bit samples, for rows A and B as the plain row rule names them; covers
// pixels [0, n) with n even and n <= width - 2. `firstLeads`: the window's first colour is stored as a
// pixel's first byte (3-byte outputs), or is blue (luma outputs, which weigh as BGR would).
using VectorDemosaicRow = size_t (*)(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t width,
                                     bool firstLeads);

// 3x3 interpolation of two interior rows of 8-bit samples into pixels of 8-bit channels: `out` from the
// rows `up`, `mid` and `down`, `outBelow` from `mid`, `down` and `below`. `redRow` and `ownFirst` describe
// the first row (`ownFirst`: odd pixels are sites of the row's colour, red in a red row); the second has
// the other colour at the other columns. Covers pixels [1, n) of both rows with n odd and
// n <= width - 1, and returns n. A 4-channel output keeps the fourth bytes it finds.
using VectorDemosaicRows3x3 = size_t (*)(uint8_t* out, uint8_t* outBelow, const uint8_t* up, const uint8_t* mid,
                                         const uint8_t* down, const uint8_t* below, size_t width, bool redRow,
                                         bool ownFirst);
// The rows for output `code`: every pixel code of 8-bit channels (mono, 3 or 4 channels); nullptr for
// any other.
VectorDemosaicRows3x3 DemosaicRows3x3ToBytes(uint32_t code);
// The same interpolation into the output stage's planes: pixels [x, x + n) of one interior row into
// bytes [0, n) of r, g and b, with x odd, n even and at least 32, and x + n <= width - 1.
using VectorDecodeRow3x3 = void (*)(uint8_t* r, uint8_t* g, uint8_t* b, const uint8_t* up, const uint8_t* mid,
                                    const uint8_t* down, size_t x, size_t n, bool redRow, bool ownFirst);
VectorDecodeRow3x3 DecodeRow3x3();

// The 2x2 windows of one row of 8-bit samples as red, green and blue planes, for the output stage: pixels
// [x, x + n) of the row into planes [0, n), with x and n even, n at least 32 and x + n <= width - 2.
// `firstIsRed`: the window's first colour is red.
using VectorDemosaicRunRow = void (*)(DecodedRun& run, const uint8_t* a, const uint8_t* b, size_t x, size_t n,
                                      bool firstIsRed);
VectorDemosaicRunRow DemosaicRow2x2ToRun();
// The same from rows of 16-bit words into 16-bit planes: each sample the word (bytes exchanged when
// `swapped`) moved up by `shift` and cut to 16 bits.
using VectorDemosaicRunRow16 = void (*)(DecodedRun16& run, const uint8_t* a, const uint8_t* b, size_t x, size_t n,
                                        bool firstIsRed, unsigned shift);
VectorDemosaicRunRow16 DemosaicWordRow2x2ToRun16(bool swapped);

// Bayer row to any output of 8-bit channels or YUV 4:2:2, through the output stage's vector writer;
// `firstLeads` as for the code's channel order (for YUV 4:2:2 and luma: the first colour is blue).
// nullptr for any other code.
VectorDemosaicRow DemosaicRow2x2ToCode(uint32_t code);
// Bayer row to grey BGR8, each pixel's BT.601 luma in its three bytes; `firstLeads`: the first colour is
// blue.
VectorDemosaicRow DemosaicRow2x2ToGreyBgr8();
// The integer demosaics' Y, U and V of a strip of one row, in three planes.
struct YuvPlanes {
    uint8_t *y, *u, *v;
};
struct ConstYuvPlanes {
    const uint8_t *y, *u, *v;
};
// Bayer row to the planes of the integer demosaics' Y U V; the span and `firstLeads` (here: the window's
// first colour is red) as a VectorDemosaicRow's.
using VectorDemosaicPlanesRow = size_t (*)(YuvPlanes out, const uint8_t* a, const uint8_t* b, size_t width,
                                           bool firstLeads);
VectorDemosaicPlanesRow DemosaicRow2x2ToYuvPlanes();

// The integer demosaics' chroma means (ChromaMean) over a run of pixels into U Y0 V Y1 pairs.
// Pairs [0, pairs) from the planes at `own`, the first pixel of the first pair, and for Eight the U and V
// planes at `other`, the same pixel of the other row. Reads only the pixels the plain mean reads: from
// pixel -2 (Four) or -1 (Eight) to the last of the last pair, or (Eight) the one after it. Returns 0 or
// `pairs`.
using VectorChromaPairs = size_t (*)(uint8_t* uyvy, ConstYuvPlanes own, ConstYuvPlanes other, size_t pairs);
VectorChromaPairs SubsampleYuvPlanesRow(ChromaMean mean);
// Bayer row of little-endian 16-bit samples to the 8-bit codes of three or four channels: the green sum
// runs on the whole samples and each channel keeps its top byte. nullptr for other codes (a luma weighs
// the whole samples).
VectorDemosaicRow DemosaicWordRow2x2ToCode(uint32_t code);
// Bayer row of 12Packed pairs to any 8-bit code of whole pixels, which take each sample's high byte as
// an 8-bit sample; nullptr for other codes.
VectorDemosaicRow DemosaicPacked12Row2x2ToCode(uint32_t code);
// The same with each sample at the top of a 16-bit word, to any output of whole pixels (for the word
// outputs, whose luma weighs the whole samples).
VectorDemosaicRow DemosaicPacked12WordsRow2x2ToCode(uint32_t code);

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

// 2x2 demosaic of one row of a 12p or 10p stream into any output of whole pixels, the samples at the top
// of 16 bits, the rows given as the stream index of their first sample; the same span and meaning of
// `firstLeads` as a VectorDemosaicRow. Reads only bytes that hold samples of the two rows (and, for a
// row that starts inside a byte group, the group's start). nullptr for any other packing or code.
using VectorDemosaicStreamRow = size_t (*)(uint8_t* out, const uint8_t* stream, uint64_t firstA, uint64_t firstB,
                                           size_t width, bool firstLeads);
VectorDemosaicStreamRow DemosaicStreamRow2x2ToCode(unsigned bits, uint32_t code);

}  // namespace zlv
