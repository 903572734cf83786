// What the legacy family says about itself: its error texts, version word and build information.
#pragma once

#include <cstdint>

namespace zlv::legacy {

// The version this library reports, in its four parts.
struct VersionQuadruple {
    int64_t Major, Minor, Patch, Build;
};
struct VersionRecord {
    VersionQuadruple First, Second;
};

void FillVersionQuadruples(VersionRecord* record);

// major << 24 | minor << 16 | patch << 8 | build of the second quadruple, each part cut to 16 bits.
uint32_t ComputeLegacyVersionWord();

// The build-information text of a selector: 0 all three words, 1 the architecture, 2 the build type,
// 3 the threading model, any other the empty text.
const char* BuildInformationText(uint32_t selector);

}  // namespace zlv::legacy
