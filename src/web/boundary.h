// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The one boundary between the page and the viewer in the browser: the start
// record the page hands the viewer, every function the page may call on the
// viewer's module, and every hook the viewer calls on the page, each named
// here once. The build writes from these tables what the others need
// (tools/viewer_facts): the module's export list for the linker, and the
// page's viewer-facts.js, through which its code calls the functions and sets
// the hooks. No other file spells a name. exports.cpp implements the
// functions; a function listed here but not defined there fails the link.
//
// Adding a control: a function here and in exports.cpp, and its use in the
// page's module that needs it.
//
// Pure: no platform header, so that the native build's tools read it too.
#pragma once

namespace morph::web {

// How the viewer starts: the page's URL (?first=&second=&steps=&paused) with
// what the page knows of itself, one name per value on the whole way from
// the URL through the page's messages to here.
struct StartRecord {
    int first = 0;            // the first selection, 0 to 5
    int second = 0;           // the second selection, 0 to 5
    long steps = 0;           // idle calls before the first frame, 0 or more
    bool paused = false;      // no idle calls; keys still redraw
    bool hidden = false;      // the page is hidden: no frames, no idle calls
    double pixelRatio = 1.0;  // device pixels per CSS pixel
};

// A function of the viewer's module: its name in the page's code and its C
// name (the module's, with a leading underscore).
struct Export {
    const char* role;
    const char* symbol;
};

// Every function the page may call, in the page's words: start (the start
// record's fields in order, before main runs); press (a key, 0 to 255, as
// freeglut delivers it); setPaused, setHidden (0 or 1) and setPixelRatio;
// setSpeed (quarter idle calls per turn, 1 to 16; 4 is the viewer's pace);
// seek (a step, the idle calls since the start, 0 or more); frames, idleCalls
// and keys (counts since the page started), step (the step shown). For
// pictures, recordings and the model, on a viewer of their own that no one
// sees: render (a step, as seek, drawn onto the canvas at once; 1 if drawn,
// else 0), weight (the morph's weight at the step, 0 to 1) and mesh (the
// vertices the viewer hands to GL for the mesh and the axes at a weight, 0 to
// 1, given to the mesh hook).
inline constexpr Export kExports[] = {
    {"start", "morph_web_start"},
    {"press", "morph_web_press"},
    {"setPaused", "morph_web_set_paused"},
    {"setHidden", "morph_web_set_hidden"},
    {"setPixelRatio", "morph_web_set_pixel_ratio"},
    {"setSpeed", "morph_web_set_speed"},
    {"seek", "morph_web_seek"},
    {"frames", "morph_web_frames"},
    {"idleCalls", "morph_web_idle_calls"},
    {"keys", "morph_web_keys"},
    {"step", "morph_web_step"},
    {"render", "morph_web_render"},
    {"weight", "morph_web_weight"},
    {"mesh", "morph_web_mesh"},
};

// A hook the viewer calls on the page: its role and its name on the module.
struct Hook {
    const char* role;
    const char* name;
};

// The window's title (a string); no WebGL 2 that can run the viewer; the
// selections changed, by a key (the first and the second, two numbers, 0 to
// 5); the step changed (the step and the weight it shows, two numbers); the
// vertices mesh() asked for (a Float32Array of kMeshValuesPerVertex numbers a
// vertex, in the order the viewer specified them); the first frame copied to
// the canvas (the browser takes it to the screen at the end of the next
// animation frame).
inline constexpr Hook kHookTitle = {"title", "onTitle"};
inline constexpr Hook kHookNoWebGl = {"noWebGl", "onNoWebGl"};
inline constexpr Hook kHookSelections = {"selections", "onSelections"};
inline constexpr Hook kHookStepped = {"stepped", "onStepped"};
inline constexpr Hook kHookMesh = {"mesh", "onMesh"};
inline constexpr Hook kHookFirstShown = {"firstShown", "onFirstShown"};
inline constexpr Hook kHooks[] = {kHookTitle,   kHookNoWebGl, kHookSelections,
                                  kHookStepped, kHookMesh,    kHookFirstShown};

// A vertex of mesh(): what the viewer's glBegin drew (kMeshLines for the
// axes, kMeshLineLoop for a cell's outline, kMeshQuads for its facet), the
// normal current at it (x, y, z) and its position (x, y, z).
inline constexpr int kMeshValuesPerVertex = 7;
inline constexpr int kMeshLines = 1;
inline constexpr int kMeshLineLoop = 2;
inline constexpr int kMeshQuads = 3;

}  // namespace morph::web
