// The elements that a mirrored row moves: a pixel of 1 to 6 bytes, whose bytes keep their order, or a
// YUV group, whose lumas share its chroma and so trade places within it. Each element names, for every
// byte of its mirrored form, the byte of the original it takes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

template <size_t Bytes>
struct WholeElement {
    static constexpr size_t kBytes = Bytes;
    static constexpr auto kOrder = [] {
        struct {
            uint8_t at[Bytes];
        } order{};
        for (size_t i = 0; i < Bytes; ++i) order.at[i] = static_cast<uint8_t>(i);
        return order;
    }();
};

// U Y0 V Y1 becomes U Y1 V Y0.
struct Yuv422Group {
    static constexpr size_t kBytes = 4;
    static constexpr struct {
        uint8_t at[4];
    } kOrder{{0, 3, 2, 1}};
};

// U Y0 Y1 V Y2 Y3 becomes U Y3 Y2 V Y1 Y0.
struct Yuv411Group {
    static constexpr size_t kBytes = 6;
    static constexpr struct {
        uint8_t at[6];
    } kOrder{{0, 5, 4, 3, 2, 1}};
};

// Mirrors one element: out byte i is in byte kOrder[i].
template <class Element>
inline void StoreMirrored(uint8_t* out, const uint8_t* in)
{
    for (size_t i = 0; i < Element::kBytes; ++i) out[i] = in[Element::kOrder.at[i]];
}

// Mirrors the first pairs of a row pair in blocks of 16 elements: for j from 0 in steps of 16 while
// j + 16 <= pairs, elements j to j + 15 of row a and their partners n - 1 - j down to n - 16 - j of row b
// trade places mirrored (pairs = n / 2 when a == b, else n). Returns the pairs done; the plain rule does
// the rest. nullptr where the processor lacks the instructions.
using VectorMirrorBlocks = size_t (*)(uint8_t* a, uint8_t* b, size_t n);
template <class Element>
VectorMirrorBlocks SelectMirrorBlocks();

}  // namespace zlv
