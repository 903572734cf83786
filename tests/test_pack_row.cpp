// The output stage on its own: for every output code, and runs of 8-bit and of wider channels, the packer
// chosen for this processor gives the plain packer's bytes, over runs of every length around its step,
// never writes past the run, and leaves the fourth channel of a 4-channel output as the destination held it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/pack_row.h"
#include "reference/output_codes.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Random(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    return b;
}

TEST(PackRun, EveryCodeGivesThePlainBytesAndWritesOnlyItsRun)
{
    constexpr size_t kCanary = 64;
    uint32_t seed = 1;
    for (uint32_t code = 0; code < zlv::kOutputFormatCount; ++code) {
        const zlv::PackRun vector = zlv::SelectPackRun(code), plain = zlv::SelectPlainPackRun(code);
        ASSERT_NE(vector, nullptr);
        ASSERT_NE(plain, nullptr);
        for (size_t n : {1, 2, 6, 30, 31, 32, 33, 34, 62, 64, 65, 96, 100, 255, 256, 511, 512}) {
            if (code == OutputYuv422 && n % 2) continue;
            // Extreme values beside random ones reach the ends of every weighted sum.
            Bytes r = Random(n, ++seed), g = Random(n, ++seed), b = Random(n, ++seed);
            if (n > 3) {
                r[0] = g[0] = b[0] = 255;
                r[1] = g[1] = b[1] = 0;
                r[2] = 255, g[2] = 0, b[2] = 255;
                r[3] = 0, g[3] = 255, b[3] = 0;
            }
            const Bytes prefill = Random(zlvref::DestinationBytes(code, n) + kCanary, ++seed);
            Bytes expected = prefill, got = prefill;
            plain(expected.data(), r.data(), g.data(), b.data(), n);
            vector(got.data(), r.data(), g.data(), b.data(), n);
            EXPECT_EQ(got, expected) << "code " << code << ", " << n << " pixels";
            EXPECT_TRUE(std::equal(got.end() - kCanary, got.end(), prefill.end() - kCanary))
                << "code " << code << " wrote past its run of " << n;
            const zlv::OutputFormat& f = zlv::kOutputFormats[code];
            if (code != OutputYuv422 && f.channels == 4) {
                const size_t channel = f.bits == 8 ? 1 : 2;
                for (size_t i = 0; i < n; ++i)
                    for (size_t k = 0; k < channel; ++k)
                        ASSERT_EQ(got[(4 * i + 3) * channel + k], prefill[(4 * i + 3) * channel + k])
                            << "code " << code << " wrote the fourth channel of pixel " << i;
            }
        }
    }
}

// Runs of wider channels, each within its width as the decoders give them, into every output of whole
// pixels.
TEST(PackRun, WideChannelsGiveThePlainBytesForEveryWidthAndCode)
{
    constexpr size_t kCanary = 64;
    uint32_t seed = 500;
    for (unsigned bits : {10u, 12u, 14u, 16u}) {
        for (uint32_t code = 0; code < zlv::kOutputFormatCount; ++code) {
            const zlv::PackRun16 vector = zlv::SelectPackRun16(code, bits), plain = zlv::SelectPlainPackRun16(code, bits);
            if (code == OutputYuv422) {
                EXPECT_EQ(vector, nullptr);
                continue;
            }
            ASSERT_NE(vector, nullptr);
            ASSERT_NE(plain, nullptr);
            for (size_t n : {1, 15, 16, 17, 31, 32, 33, 48, 100, 511, 512}) {
                std::vector<uint16_t> planes[3];
                for (auto& plane : planes) {
                    const Bytes noise = Random(2 * n, ++seed);
                    plane.resize(n);
                    for (size_t i = 0; i < n; ++i)
                        plane[i] = static_cast<uint16_t>((noise[2 * i] | noise[2 * i + 1] << 8) & ((1u << bits) - 1));
                    plane[0] = static_cast<uint16_t>((1u << bits) - 1);  // the top of the width
                }
                const Bytes prefill = Random(zlvref::DestinationBytes(code, n) + kCanary, ++seed);
                Bytes expected = prefill, got = prefill;
                plain(expected.data(), planes[0].data(), planes[1].data(), planes[2].data(), n);
                vector(got.data(), planes[0].data(), planes[1].data(), planes[2].data(), n);
                EXPECT_EQ(got, expected) << bits << " bits, code " << code << ", " << n << " pixels";
            }
        }
    }
}

// Worked groups: grey, white, black and pure colours through the studio-range rule.
TEST(PackRun, Yuv422GroupsOfWorkedPixels)
{
    struct Worked {
        uint8_t r0, g0, b0, r1, g1, b1;
        uint8_t u, y0, v, y1;
    };
    const Worked cases[] = {
        {0, 0, 0, 255, 255, 255, 128, 16, 128, 235},   // luma 16 and 235, chroma 0 on both sides
        {255, 0, 0, 255, 0, 0, 90, 82, 240, 82},       // red: cb (-38*255+128)>>8 = -38, cr 112
        {0, 0, 255, 0, 0, 255, 240, 41, 110, 41},      // blue: cb 112, cr (-18*255+128)>>8 = -18
        {255, 0, 0, 0, 0, 255, 165, 82, 175, 41},      // the means floor: (90 + 240) / 2, (240 + 110) / 2
    };
    for (const Worked& c : cases) {
        const size_t n = 64;  // long enough for the vector step; the worked pair repeats
        Bytes r(n), g(n), b(n);
        for (size_t i = 0; i < n; i += 2) {
            r[i] = c.r0, g[i] = c.g0, b[i] = c.b0;
            r[i + 1] = c.r1, g[i + 1] = c.g1, b[i + 1] = c.b1;
        }
        for (zlv::PackRun pack : {zlv::SelectPackRun(OutputYuv422), zlv::SelectPlainPackRun(OutputYuv422)}) {
            Bytes out(2 * n, 0);
            pack(out.data(), r.data(), g.data(), b.data(), n);
            for (size_t i = 0; i < 2 * n; i += 4) {
                ASSERT_EQ(out[i], c.u);
                ASSERT_EQ(out[i + 1], c.y0);
                ASSERT_EQ(out[i + 2], c.v);
                ASSERT_EQ(out[i + 3], c.y1);
            }
        }
    }
}

}  // namespace
