// Colour-correction records. A record's address is the opaque handle that the create functions
// return; its first word is its kind. Only the two fixed-point matrix kinds are ever created.
#pragma once

#include <cstdint>

#include "colorcorrect/color_matrix.h"

namespace wyr {

struct FunctorBase {
    uint32_t Kind;  // a zlv::color::CorrectionKind, written once when the record is built
};

// Kinds CorrectionMatrixInt8 and CorrectionMatrixInt16: nine Q10 coefficients, row-major.
struct FixedMatrixFunctor : FunctorBase {
    int32_t Coefficients[9];
};

}  // namespace wyr

namespace zlv::color {

// What a conversion keeps of a registered record: a copy taken under the registry's lock, so that a
// concurrent destroy cannot free what the conversion reads.
struct CorrectionRecord {
    uint32_t kind;
    Q10Matrix matrix;
};

}  // namespace zlv::color
