// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// What the viewer makes of the numbers the page hands it through the
// boundary (boundary.h): a step and a pixel ratio, each checked here once
// (the selections are checked by the view state's owner, selectPair in
// app/view_state.h). The page checks them too; these hold whatever it sends.
//
// Pure: no platform header, so that they are fuzzed natively
// (tests/fuzz/boundary_fuzz.cpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace morph::web {

// A step from the page: a whole number of idle calls since the start, 0 to
// 2^53 (beyond, a double no longer holds every whole number); -1 for
// anything else (negative, not finite, not whole, too large).
inline std::int64_t stepOf(double step) {
    constexpr double kGreatestStep = 9007199254740992.0;  // 2^53
    if (step >= 0.0 && step <= kGreatestStep && step == std::floor(step)) {
        return static_cast<std::int64_t>(step);
    }
    return -1;
}

// Drawing-buffer pixels per window pixel: below 1 (a page zoomed out) the
// window's own pixels are kept; 8 is the largest square of a 4K screen at a
// pixel ratio of 1.5 (3240 pixels, within WebGL 2's least renderbuffer size
// of 4096), and above it nothing more is seen. Not finite: 1.
inline constexpr double kLeastPixelRatio = 1.0;
inline constexpr double kGreatestPixelRatio = 8.0;

inline double pixelRatioOf(double ratio) {
    return std::isfinite(ratio) ? std::clamp(ratio, kLeastPixelRatio, kGreatestPixelRatio) : kLeastPixelRatio;
}

}  // namespace morph::web
