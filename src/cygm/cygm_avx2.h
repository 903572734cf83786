// The vector rows of the CYGM demosaics.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// CYGM rows of 8-bit samples to 8-bit outputs. The 2x2 rules take a field-1 row a (even or odd) and a
// field-2 row b; the binned rules an upper row a and the lower row b of one field; the 3x3 rules the
// frame lines a, b, c above, at and below an output row of class k mod 4. 2x2 and binned rows cover
// pixels [0, width - 2) and return width - 2 (0 when the row is too short); 3x3 rows cover pixels
// [1, width - 1) and return width - 1 (1 when too short).
enum class CygmRowRule : uint8_t {
    Window2x2EvenField1, Window2x2OddField1, BinOuter, BinInner,
    Window3x3Class0, Window3x3Class1, Window3x3Class2, Window3x3Class3,
};
using VectorCygmRow = size_t (*)(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* c, size_t width);
// The row of `rule` into output `code` (an 8-bit code or YUV 4:2:2; four-byte codes leave each pixel's
// fourth byte as the destination holds it). nullptr where the processor lacks the instructions or the
// code has no vector row (other codes, and YUV 4:2:2 of the 3x3 rules).
VectorCygmRow CygmRow(CygmRowRule rule, uint32_t code);

}  // namespace zlv
