// The dispatcher's option lookup and the output code of a destination record.
#pragma once

#include <cstdint>

#include <zlv/zlv_types.h>

namespace zlv {

// The first option among `count` whose Kind is `kind`, or nullptr.
const ZlvTransformOption* FindTransformOption(const ZlvTransformOption* options, uint32_t count, uint32_t kind);

// The OutputFormatCode of a destination record: 0 with the code written, or -7 / -17.
int32_t SelectOutputFormatCode(uint32_t* code, const ZlvImageRecord& destination);

}  // namespace zlv
