#pragma once

#include <cstdint>

namespace zlv {

inline constexpr uint32_t kImageRecordSize = 56;

}  // namespace zlv
