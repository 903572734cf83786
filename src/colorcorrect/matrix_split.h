// The coefficient split of the 8-bit matrix's byte rows, and the per-call test of whether their sums
// may wrap instead of saturating. Plain integer arithmetic, so that the tests can find the coefficients
// at the edge of each row's range.
#pragma once

#include <cstdint>

namespace zlv {

// With every coefficient within 13 bits (-4096 to 4095), c = 64 h + l with h in -64..63 and l in 0..63
// (4096 itself, which the green's negated coefficient may be, as 63 x 64 + 64), and every product is a
// byte sample by a signed byte: H = sum of h x and L = sum of l x fit 16 bits (the pair products of H
// exactly, their sum with the second colour's saturating, which leaves the clamp alone; L below 2^16),
// and floor(s / 1024) = floor((H + floor(L / 64)) / 16).
inline constexpr int32_t kSplitLowBits = 6;
inline constexpr int32_t kSplitLimit = 4096;  // |c| within, -4096 included

constexpr int32_t SplitHigh(int32_t v) { return (v >> kSplitLowBits) < 63 ? v >> kSplitLowBits : 63; }
constexpr int32_t SplitLow(int32_t v) { return v - SplitHigh(v) * (1 << kSplitLowBits); }

// Whether the split rows may add without saturating: every coefficient within the split's range and,
// over every sample the rows can meet (first and complemented green 0 to 255, the second colour's lane
// (255, 0 to 255)), for either colour as the first, H and H + floor(L / 64) within 16 signed bits (L is
// not negative, so the least of both is the least H). The multiply-adds themselves never saturate: each
// pair of products is within 2 x 64 x 255. Then every sum is exact, and wrapping adds give what the
// saturating ones do.
constexpr bool NarrowSplitFits(const int32_t* c)
{
    for (int k = 0; k < 9; ++k)
        if (c[k] < -kSplitLimit || c[k] >= kSplitLimit) return false;
    auto negative = [](int32_t v) { return v < 0 ? v : 0; };
    auto positive = [](int32_t v) { return v > 0 ? v : 0; };
    for (int row = 0; row < 3; ++row) {
        for (int firstColumn = 0; firstColumn <= 2; firstColumn += 2) {
            const int32_t first = c[3 * row + firstColumn], green = c[3 * row + 1];
            const int32_t second = c[3 * row + 2 - firstColumn];
            // The pair (first, 255 - green) by (h, h of -green); the lane (255, second) by (h of green, h).
            const int32_t hf = SplitHigh(first), hg = SplitHigh(-green), hk = SplitHigh(green);
            const int32_t hs = SplitHigh(second);
            const int32_t lMax = 255 * (SplitLow(first) + SplitLow(-green) + SplitLow(green) + SplitLow(second));
            const int32_t hMin = 255 * (negative(hf) + negative(hg) + hk + negative(hs));
            const int32_t hMax = 255 * (positive(hf) + positive(hg) + hk + positive(hs));
            if (hMin < -32768 || hMax + (lMax >> kSplitLowBits) > 32767) return false;
        }
    }
    return true;
}

}  // namespace zlv
