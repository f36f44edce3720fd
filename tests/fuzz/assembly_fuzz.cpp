// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Primitive assembly (web/pipeline/assembly.h) fed any primitive, any count
// of vertices (none, one, an incomplete quad, tens of thousands), any
// clip-space values (NaN, infinities, zero and negative w), any line width
// and viewport, and glBitmap's images at any raster position and origin.
// Checked besides the sanitizers: four corners a piece, no more pieces than
// the primitive allows, window-space corners (w = 1) for every piece but a
// quad reaching behind the eye, and one piece per set bit of a bitmap.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_values.h"
#include "web/pipeline/assembly.h"
#include "web/pipeline/vertex_stage.h"

namespace {

using morph::fuzz::anyFloat;
using morph::fuzz::check;
using morph::web::Pieces;
using morph::web::Primitive;
using morph::web::Vertex;
using morph::web::Viewport;

Viewport anyViewport(FuzzedDataProvider& data) {
    Viewport viewport;
    if (data.ConsumeBool()) {
        viewport.width = data.ConsumeIntegralInRange(1, 4096);
        viewport.height = data.ConsumeIntegralInRange(1, 4096);
        viewport.scale = static_cast<float>(data.ConsumeIntegralInRange(1, 32)) / 4.0F;
    } else {
        viewport.width = data.ConsumeIntegral<int>();
        viewport.height = data.ConsumeIntegral<int>();
        viewport.scale = anyFloat(data);
    }
    return viewport;
}

Vertex anyVertex(FuzzedDataProvider& data) {
    Vertex v{};
    v.x = anyFloat(data);
    v.y = anyFloat(data);
    v.z = anyFloat(data);
    v.w = data.ConsumeBool() ? 1.0F : anyFloat(data);
    v.colour = {anyFloat(data), anyFloat(data), anyFloat(data), 1.0F};
    return v;
}

void fuzzPrimitive(FuzzedDataProvider& data) {
    const auto primitive = static_cast<Primitive>(data.ConsumeIntegralInRange(0, 3));
    const float lineWidth =
        data.ConsumeBool() ? static_cast<float>(data.ConsumeIntegralInRange(0, 8)) : anyFloat(data);
    const Viewport viewport = anyViewport(data);
    // Now and then a count of up to 65536 (slow under the sanitizers), else
    // up to 64; up to 64 vertices from the input, repeated in turn up to the
    // count.
    const auto count =
        data.ConsumeIntegralInRange<std::size_t>(0, data.ConsumeIntegralInRange(0, 15) == 0 ? 65536 : 64);
    std::vector<Vertex> given;
    while (given.size() < 64 && given.size() < count && data.remaining_bytes() > 0) {
        given.push_back(anyVertex(data));
    }
    std::vector<Vertex> vertices;
    vertices.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        vertices.push_back(given.empty() ? Vertex{} : given[i % given.size()]);
    }

    Pieces out;
    morph::web::assemblePrimitive(primitive, vertices, lineWidth, viewport, out);
    check(out.size() % morph::web::kCornersPerPiece == 0);
    const std::size_t pieces = out.size() / morph::web::kCornersPerPiece;
    switch (primitive) {
        case Primitive::None:
            check(pieces == 0);
            break;
        case Primitive::Quads:
            check(pieces <= count / 4);
            break;
        case Primitive::Lines:
            check(pieces <= count / 2);
            break;
        case Primitive::LineLoop:
            check(pieces <= (count > 1 ? count : 0));
            break;
    }
    if (primitive != Primitive::Quads) {
        for (const Vertex& corner : out) {
            check(corner.w == 1.0F && corner.plane.planeGiven == 1.0F);
        }
    }
}

void fuzzBitmap(FuzzedDataProvider& data) {
    morph::web::Bitmap bitmap;
    bitmap.width = data.ConsumeIntegralInRange(0, 64);
    bitmap.height = data.ConsumeIntegralInRange(0, 64);
    bitmap.xOrigin = anyFloat(data);
    bitmap.yOrigin = anyFloat(data);
    morph::web::RasterPosition raster;
    raster.valid = data.ConsumeBool();
    raster.x = anyFloat(data);
    raster.y = anyFloat(data);
    raster.z = anyFloat(data);
    const Viewport viewport = anyViewport(data);
    // Exactly the bytes the image needs, so that a read past them is seen.
    const auto bytesPerRow = static_cast<std::size_t>((bitmap.width + 7) / 8);
    std::vector<unsigned char> rows = data.ConsumeBytes<unsigned char>(bytesPerRow * bitmap.height);
    rows.resize(bytesPerRow * bitmap.height);
    bitmap.rows = rows.data();

    Pieces out;
    morph::web::assembleBitmap(bitmap, raster, viewport, out);
    std::size_t setBits = 0;
    for (int j = 0; j < bitmap.height; ++j) {
        for (int i = 0; i < bitmap.width; ++i) {
            setBits += (rows[j * bytesPerRow + i / 8] >> (7 - i % 8)) & 1U;
        }
    }
    // Drawn where the raster position is valid, a piece a set bit; nothing
    // where the bitmap's corner is out of any drawing buffer's reach.
    const bool near = std::fabs(raster.x) <= 1e6F && std::fabs(raster.y) <= 1e6F &&
                      std::fabs(bitmap.xOrigin) <= 1e6F && std::fabs(bitmap.yOrigin) <= 1e6F &&
                      viewport.scale >= 0.25F && viewport.scale <= 8.0F;
    const std::size_t drawn = setBits * morph::web::kCornersPerPiece;
    if (!raster.valid) {
        check(out.empty());
    } else if (near) {
        check(out.size() == drawn);
    } else {
        check(out.empty() || out.size() == drawn);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool()) {
        fuzzBitmap(data);
    } else {
        fuzzPrimitive(data);
    }
    return 0;
}
