// The interlaced CYGM source, its colour rules and the row writers shared by the CYGM demosaics.
//
// Source: two fields of height/2 rows of width bytes. Field 1 comes first and holds the odd frame
// lines (line 2m+1 is its row m); field 2 follows it and holds the even lines, the top one included.
// The mosaic repeats every 2 columns and 4 lines; its four sample kinds sit at
//   lines 4j, 4j+2 (field-2 rows): kind 0 in even columns, kind 1 in odd ones
//   line 4j+1 (even field-1 row):  kind 3 even, kind 2 odd
//   line 4j+3 (odd field-1 row):   kind 2 even, kind 3 odd
// Every rule reduces its window to a luma Y and two chroma values and turns them into R, G, B in Q10.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/output_format.h"
#include "core/row_cursor.h"
#include "cygm/cygm_avx2.h"

namespace zlv::cygm {

struct Fields {
    const uint8_t* field1;  // odd frame lines
    const uint8_t* field2;  // even frame lines
    size_t width;

    const uint8_t* Field1Row(size_t m) const { return field1 + m * width; }
    const uint8_t* Field2Row(size_t m) const { return field2 + m * width; }
    const uint8_t* FrameLine(size_t line) const { return line & 1 ? Field1Row(line >> 1) : Field2Row(line >> 1); }
};

inline Fields ReadFields(const uint8_t* source, size_t width, size_t height)
{
    return {source, source + width * (height / 2), width};
}

struct Colour {
    uint32_t r, g, b;
};

// A Q10 value to a byte: negative gives 0, 255 * 1024 and above 255. Written as a min and a max so that
// noisy images cost no mispredicted branches.
inline uint32_t ClampQ10(int32_t v)
{
    return static_cast<uint32_t>(std::min(std::max(v, 0), 261120)) >> 10;
}

// The Q10 weights of a rule's two chroma values in each channel: red is luma + r1 c1 + r2 c2, and so on.
struct ChannelWeights {
    int16_t r1, r2, g1, g2, b1, b2;
};
// The 2x2 and 3x3 cells', and the binned window's.
inline constexpr ChannelWeights kCellWeights = {2165, 344, -917, -1078, -959, 4645};
inline constexpr ChannelWeights kBinWeights = {2113, 4811, -2161, -2206, 5586, -1261};

// The colour of a luma (in Q10) and two chroma values.
inline Colour ColourOf(int32_t luma, int32_t c1, int32_t c2, const ChannelWeights& w)
{
    return {ClampQ10(luma + w.r1 * c1 + w.r2 * c2), ClampQ10(luma + w.g1 * c1 + w.g2 * c2),
            ClampQ10(luma + w.b1 * c1 + w.b2 * c2)};
}

// The colour of a cell from its luma and chroma differences.
inline Colour ColourOfCell(int32_t y, int32_t c1, int32_t c2) { return ColourOf(y * 1024, c1, c2, kCellWeights); }

// The 2x2 window of one output row: pixel x takes columns x and x+1 of a field-1 and a field-2 row.
// Kinds 0 and 1 are the field-2 samples in the even and odd column; kinds 2 and 3 the field-1 samples,
// which trade columns with the parity of the field-1 row. Divisions truncate toward zero.
template <bool OddField1Row>
struct Window2x2 {
    const uint8_t* f1;
    const uint8_t* f2;

    template <bool OddX>
    Colour At(size_t x) const
    {
        const int32_t e1 = f1[OddX ? x + 1 : x], o1 = f1[OddX ? x : x + 1];
        const int32_t e2 = f2[OddX ? x + 1 : x], o2 = f2[OddX ? x : x + 1];
        const int32_t s0 = e2, s1 = o2, s2 = OddField1Row ? e1 : o1, s3 = OddField1Row ? o1 : e1;
        return ColourOfCell((s0 + s1 + s2 + s3) >> 2, (s1 + s2 - s0 - s3) / 4, (s0 + s2 - s1 - s3) / 4);
    }
};

// The binned window: columns x and x+1 of two consecutive rows of one field, upper u and lower l, with
// constants of its own. Outer rows (index mod 4 of 0 or 3) and inner rows take their two differences
// from opposite rows.
template <bool Outer>
struct WindowBin {
    const uint8_t* u;
    const uint8_t* l;

    template <bool OddX>
    Colour At(size_t x) const
    {
        const size_t e = OddX ? x + 1 : x, o = OddX ? x : x + 1;
        const int32_t ue = u[e], uo = u[o], le = l[e], lo = l[o];
        const int32_t luma = ((ue + uo + le + lo) >> 2) * 1024;
        const int32_t t1 = Outer ? (ue - uo) / 2 : (le - lo) / 2;
        const int32_t t2 = Outer ? (lo - le) / 2 : (uo - ue) / 2;
        return ColourOf(luma, t1, t2, kBinWeights);
    }
};

// Where each kind sits in the 3x3 window of an output row of class k mod 4, for an even or odd centre
// column: the centre, its left and right neighbours, the upper and the lower neighbour, the two upper
// and the two lower corners.
struct KindPlaces {
    int centre, sides, up, down, upperCorners, lowerCorners;
};

inline constexpr KindPlaces kKindPlaces[4][2] = {
    {{0, 1, 2, 3, 3, 2}, {1, 0, 3, 2, 2, 3}},
    {{3, 2, 0, 0, 1, 1}, {2, 3, 1, 1, 0, 0}},
    {{0, 1, 3, 2, 2, 3}, {1, 0, 2, 3, 3, 2}},
    {{2, 3, 0, 0, 1, 1}, {3, 2, 1, 1, 0, 0}},
};

// The 3x3 window over frame lines k-1, k, k+1 with weights 1 2 1 / 2 4 2 / 1 2 1: every kind collects a
// total weight of 4, so each kind sum is four times a mean, and the cell formulas divide by 16.
template <int RowClass>
struct Window3x3 {
    const uint8_t* up;
    const uint8_t* mid;
    const uint8_t* down;

    template <bool OddX>
    Colour At(size_t x) const
    {
        constexpr KindPlaces p = kKindPlaces[RowClass][OddX];
        int32_t k[4] = {0, 0, 0, 0};
        k[p.centre] += 4 * mid[x];
        k[p.sides] += 2 * (mid[x - 1] + mid[x + 1]);
        k[p.up] += 2 * up[x];
        k[p.down] += 2 * down[x];
        k[p.upperCorners] += up[x - 1] + up[x + 1];
        k[p.lowerCorners] += down[x - 1] + down[x + 1];
        return ColourOfCell((k[0] + k[1] + k[2] + k[3]) >> 4, (k[1] + k[2] - k[0] - k[3]) / 16,
                            (k[0] + k[2] - k[1] - k[3]) / 16);
    }
};

// Pixels of one output code into one destination row (YUV 4:2:2 from an even pixel, in pairs).
template <uint32_t Code>
struct PixelRow {
    using Writer = PixelWriter<Code, 8>;
    static constexpr size_t kBytes = Writer::kBytes;
    uint8_t* row;

    uint8_t* Start() const { return row; }
    void Put(size_t x, Colour c) const { Writer::Store(row + x * kBytes, c.r, c.g, c.b); }
    void PutPair(size_t x, Colour c0, Colour c1) const
    {
        Writer::StorePair(row + x * kBytes, c0.r, c0.g, c0.b, c1.r, c1.g, c1.b);
    }
};

// A row of the 2x2 and binned rules (even width of at least 2): pixels 0 to width-2 from their own
// windows, pixel width-1 stored again from the window at width-2, so no window reaches column width.
// Pixels [0, done) are already stored (done even).
template <class Row, class Window>
void WalkRow(const Row& out, const Window& window, size_t width, size_t done = 0)
{
    size_t x = done;
    for (; x + 2 < width; x += 2)
        out.PutPair(x, window.template At<false>(x), window.template At<true>(x + 1));
    const Colour last = window.template At<false>(width - 2);
    out.PutPair(width - 2, last, last);
}

// The vector rows of the N rules from `first` on for output `code`, nullptr where none.
template <size_t N>
void PickVectorRows(VectorCygmRow (&rows)[N], uint32_t code, CygmRowRule first)
{
    for (size_t i = 0; i < N; ++i)
        rows[i] = CygmRow(static_cast<CygmRowRule>(static_cast<int>(first) + static_cast<int>(i)), code);
}

// Row r of a destination of `Code`.
template <uint32_t Code>
PixelRow<Code> RowOf(uint8_t* destination, size_t width, size_t, size_t r)
{
    return {destination + width * r * BytesPerOutputPixel(Code)};
}

}  // namespace zlv::cygm
