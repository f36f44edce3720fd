// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Depth planes and the area sign (web/pipeline/depth_plane.h) fed any window
// points: NaN, infinities, points far off the drawing buffer, coincident and
// collinear ones. Checked besides the sanitizers: the area sign is -1, 0 or
// 1, changes sign with the first two points swapped and not with the three
// turned (its grid arithmetic is exact); a line's depth changes along its
// major axis only, by its depth difference over its length there.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz_values.h"
#include "web/pipeline/depth_plane.h"

namespace {

using morph::fuzz::anyFloat;
using morph::fuzz::check;
using morph::web::WindowPoint;

WindowPoint anyPoint(FuzzedDataProvider& data) {
    WindowPoint p{};
    p.x = anyFloat(data);
    p.yDown = anyFloat(data);
    p.y = -p.yDown;
    p.z = data.ConsumeBool() ? static_cast<float>(data.ConsumeIntegralInRange(0, 1 << 24)) / 16777216.0F
                             : anyFloat(data);
    return p;
}

bool moderate(const WindowPoint& p) {
    return std::fabs(p.x) <= 4096.0F && std::fabs(p.yDown) <= 4096.0F && std::fabs(p.z) <= 1.0F;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const WindowPoint p0 = anyPoint(data);
    const WindowPoint p1 = anyPoint(data);
    const WindowPoint p2 = anyPoint(data);

    const int sign = morph::web::areaSign(p0, p1, p2);
    check(sign == -1 || sign == 0 || sign == 1);
    check(morph::web::areaSign(p1, p0, p2) == -sign);
    check(morph::web::areaSign(p1, p2, p0) == sign);
    check(morph::web::trianglePlane(p0, p1, p2).planeGiven == 1.0F);

    const morph::web::DepthPlane line = morph::web::linePlane(p0, p1);
    check(line.planeGiven == 1.0F);
    const float dx = p0.x - p1.x;
    const float dy = p0.yDown - p1.yDown;
    if (moderate(p0) && moderate(p1) && std::fmax(std::fabs(dx), std::fabs(dy)) >= 1.0F / 256.0F) {
        const bool xMajor = std::fabs(dx) >= std::fabs(dy);
        const float along = xMajor ? line.depthPerColumn : line.depthPerRow;
        const float across = xMajor ? line.depthPerRow : line.depthPerColumn;
        const float expected = (p0.z - p1.z) / (xMajor ? dx : dy);
        check(across == 0.0F);
        // Relative to the slope, and absolute where the slope is a denormal.
        check(std::fabs(along - expected) <= 1e-5F * std::fabs(expected) + 1e-30F);
    }
    return 0;
}
