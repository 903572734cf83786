// Coefficient sets on both sides of the edge where the 8-bit matrix's byte rows stop adding without
// saturation (zlv::NarrowSplitFits): a row's direction is scaled until the test flips, for sums at their
// most positive and most negative, each in some output row. Every set is exact in Q10 (c / 1024 in
// single precision), so that ToQ10 gives its coefficients back.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "colorcorrect/matrix_split.h"

namespace zlvtest {

struct EdgeMatrix {
    std::string what;
    std::array<int32_t, 9> q10;
    bool narrow;  // zlv::NarrowSplitFits
    std::array<float, 9> Floats() const
    {
        std::array<float, 9> m{};
        for (int k = 0; k < 9; ++k) m[k] = float(q10[k]) / 1024.0f;
        return m;
    }
};

// Two sets either side of the edge of each direction that has one below the split's limit.
inline std::vector<EdgeMatrix> NarrowEdgeMatrices()
{
    struct Direction {
        const char* what;
        int row;
        float first, green, second;  // weights of R, G and B in that row
    };
    const Direction directions[] = {
        {"all positive", 0, 1, 1, 1},
        {"all negative", 1, -1, -1, -1},
        {"both colours negative, green positive", 2, -1, 0.5f, -1},
        {"green and blue positive", 0, 0.2f, 1, 1},
        {"red and green positive", 1, 1, 1, 0.2f},
        {"all negative, red least", 2, -0.3f, -1, -1},
        {"all positive, red most", 1, 1, 0.7f, 0.7f},
        {"all negative, even", 0, -0.8f, -0.8f, -0.8f},
    };
    auto at = [](const Direction& d, int32_t scale) {
        std::array<int32_t, 9> q = {1024, 0, 0, 0, 1024, 0, 0, 0, 1024};
        const float w[3] = {d.first, d.green, d.second};
        for (int k = 0; k < 3; ++k) q[3 * d.row + k] = int32_t(std::lround(w[k] * float(scale)));
        return q;
    };
    std::vector<EdgeMatrix> table;
    for (const Direction& d : directions) {
        int32_t edge = 0;  // the first scale whose sums could leave 16 bits
        for (int32_t scale = 1; scale < zlv::kSplitLimit && edge == 0; ++scale)
            if (!zlv::NarrowSplitFits(at(d, scale).data())) edge = scale;
        if (edge == 0) continue;
        for (int32_t scale : {edge - 2, edge - 1, edge, edge + 1}) {
            const std::array<int32_t, 9> q = at(d, scale);
            table.push_back({std::string(d.what) + ", scale " + std::to_string(scale), q, zlv::NarrowSplitFits(q.data())});
        }
    }
    return table;
}

}  // namespace zlvtest
