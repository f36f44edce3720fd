// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Numbers for the pipeline's fuzz targets: a float is, by one selector byte,
// any bit pattern, a small clip-space value (where the interesting cases
// are), or one of the edge values (NaN, infinities, zeros, the extremes, a
// denormal); so that a short input reaches both the drawing paths and the
// degenerate ones.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace morph::fuzz {

// Fails the run (libFuzzer keeps the input) where WHAT is false, naming the
// line of the check.
inline void check(bool what, int line = __builtin_LINE()) {
    if (!what) {
        std::fprintf(stderr, "check failed on line %d\n", line);
        std::abort();
    }
}

inline float anyFloat(FuzzedDataProvider& data) {
    using limits = std::numeric_limits<float>;
    switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            const auto bits = data.ConsumeIntegral<std::uint32_t>();
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        case 1:
            // -4 to 4 in steps of 1/4096.
            return static_cast<float>(data.ConsumeIntegralInRange(-16384, 16384)) / 4096.0F;
        case 2: {
            static constexpr float kEdges[] = {limits::quiet_NaN(),
                                               limits::infinity(),
                                               -limits::infinity(),
                                               0.0F,
                                               -0.0F,
                                               limits::max(),
                                               -limits::max(),
                                               limits::denorm_min(),
                                               1e-30F,
                                               1e30F,
                                               1.0F,
                                               -1.0F};
            return kEdges[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kEdges) - 1)];
        }
        default:
            // Window coordinates: -1024 to 1024 pixels in steps of 1/256.
            return static_cast<float>(data.ConsumeIntegralInRange(-262144, 262144)) / 256.0F;
    }
}

}  // namespace morph::fuzz
