// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The functions the page calls on the viewer's module, as boundary.h lists
// them: the start, before main runs; keys, the pause, a hidden page and the
// pixel density while it runs; counts for the page's tests and benchmark;
// and, for a viewer no one sees, frames drawn at once and the numbers of the
// mesh. The view state they touch is its owner's (app/view_state.h): they
// call its entry points.
#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "app/view_state.h"
#include "geometry/morph_mesh.h"
#include "geometry/surface.h"
#include "render/scene.h"
#include "web/boundary.h"
#include "web/boundary_values.h"
#include "web/page_window.h"

namespace {

// The mesh hook's codes are the GL layer's own numbers of the primitives.
static_assert(morph::web::kMeshLines == static_cast<int>(morph::web::Primitive::Lines) &&
                  morph::web::kMeshLineLoop == static_cast<int>(morph::web::Primitive::LineLoop) &&
                  morph::web::kMeshQuads == static_cast<int>(morph::web::Primitive::Quads),
              "the page reads the primitives by the boundary's codes");

// The vertices of the mesh and the axes: a facet and an outline of four a
// cell, and the axes' six line ends.
constexpr std::size_t kMeshVertices = 8 * morph::kGridCellsPerSide * morph::kGridCellsPerSide + 6;
std::array<morph::web::SpecifiedVertex, kMeshVertices> meshVertices;
morph::web::VertexRecord meshRecord;

// The viewer's own drawing of the mesh and the axes, its vertices kept in
// meshRecord rather than drawn.
void recordMeshAndAxes() {
    morph::web::recordVertices(
        [] {
            morph::drawMorphMesh();
            morph::drawAxes();
        },
        meshRecord);
}

// Hands the page VALUES (COUNT floats) through the mesh hook, as a copy.
EM_JS(void, callPageMesh, (const char* hook, const float* values, int count),
      { Module[UTF8ToString(hook)](HEAPF32.slice(values >> 2, (values >> 2) + count)); });

}  // namespace

extern "C" {

// The page has checked the values; a selection out of range here leaves the
// viewer's own, and fewer than 0 steps are none.
EMSCRIPTEN_KEEPALIVE void morph_web_start(int first, int second, long steps, int paused, int hidden,
                                          double pixelRatio) {
    morph::selectPair(first, second);
    morph::web::StartRecord start;
    start.first = morph::viewState().firstFunction;
    start.second = morph::viewState().secondFunction;
    start.steps = steps;
    start.paused = paused != 0;
    start.hidden = hidden != 0;
    start.pixelRatio = pixelRatio;
    morph::web::configureWindow(start);
}

// A key for the viewer's keyboard callback, as freeglut delivers it (a
// character, or 27 for Escape and so on): the page's keydown events and its
// controls both come here.
EMSCRIPTEN_KEEPALIVE void morph_web_press(int key) {
    morph::web::pressKey(key);
}

// The pause stops the idle calls; keys still redraw.
EMSCRIPTEN_KEEPALIVE void morph_web_set_paused(int paused) {
    morph::web::setPaused(paused != 0);
}

// A hidden page draws nothing and makes no idle calls, as a browser stops
// the animation frames of a hidden tab (a worker's go on by themselves).
EMSCRIPTEN_KEEPALIVE void morph_web_set_hidden(int hidden) {
    morph::web::setHidden(hidden != 0);
}

// The screen's pixel density, whenever it changes (browser zoom, another
// monitor).
EMSCRIPTEN_KEEPALIVE void morph_web_set_pixel_ratio(double ratio) {
    morph::web::setPixelRatio(ratio);
}

// Quarter idle calls per turn; the window clamps it to 1 to 16.
EMSCRIPTEN_KEEPALIVE void morph_web_set_speed(int quarters) {
    morph::web::setSpeed(quarters);
}

// A step from the page's timeline: a whole number of idle calls since the
// start. Anything else (negative, not finite, beyond 2^53, where a double no
// longer holds every whole number) is ignored.
EMSCRIPTEN_KEEPALIVE void morph_web_seek(double step) {
    if (const std::int64_t valid = morph::web::stepOf(step); valid >= 0) {
        morph::web::seek(valid);
    }
}

// The frame of STEP (as for seek), drawn onto the canvas before this
// returns, so that the page can read it in the same task: 1 if drawn.
EMSCRIPTEN_KEEPALIVE int morph_web_render(double step) {
    const std::int64_t valid = morph::web::stepOf(step);
    return valid >= 0 && morph::web::renderNow(valid) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double morph_web_weight() {
    return static_cast<double>(morph::viewState().morphWeight);
}

// The vertices the viewer hands to GL for its mesh, then its axes, at WEIGHT
// (the viewer's own drawing, run with its vertices kept rather than drawn),
// handed to the page's mesh hook. The shown step's weight is left as it was.
EMSCRIPTEN_KEEPALIVE void morph_web_mesh(float weight) {
    meshRecord = {meshVertices.data(), meshVertices.size(), 0};
    morph::drawAtWeight(weight, recordMeshAndAxes);
    callPageMesh(morph::web::kHookMesh.name, &meshVertices[0].primitive,
                 static_cast<int>(meshRecord.count * morph::web::kMeshValuesPerVertex));
}

EMSCRIPTEN_KEEPALIVE double morph_web_step() {
    return static_cast<double>(morph::web::step());
}

// The counts are 64-bit in the loop; the page gets them as doubles, exact up
// to 2^53 (a page open at 60 frames a second reaches that in 4 million years).
EMSCRIPTEN_KEEPALIVE double morph_web_frames() {
    return static_cast<double>(morph::web::framesShown());
}

EMSCRIPTEN_KEEPALIVE double morph_web_idle_calls() {
    return static_cast<double>(morph::web::idleCalls());
}

EMSCRIPTEN_KEEPALIVE double morph_web_keys() {
    return static_cast<double>(morph::web::keysDelivered());
}

}  // extern "C"
