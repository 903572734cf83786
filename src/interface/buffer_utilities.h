// In-place flips of buffers described by a camera colour code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zlv {

// Exchanges row i and row rows - 1 - i for every i < rows / 2; the middle row of an odd count stays.
void FlipRowsInPlace(void* buffer, size_t rowBytes, size_t rows);

}  // namespace zlv
