// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page's one window: the canvas with its WebGL 2 context and the GL
// context that draws through the WebGL back end, the canvas's life cycle
// (its drawing buffer at the screen's pixel density, a lost and restored
// context), and GLUT's loop on the browser's animation frames. page_window.cpp
// owns its state alone; GLUT's entry points (glut.cpp), the page's functions
// (exports.cpp) and exit() (exit.cpp) go through these functions.
#pragma once

#include <cstdint>

#include "web/boundary.h"
#include "web/gl_context.h"

namespace morph::web {

// The start the page asked for, before main runs (the selections are the
// view state's, not the window's).
void configureWindow(const StartRecord& start);

// glutInitWindowSize: the window's size in pixels, as the viewer sees it.
void setWindowSize(int width, int height);
// glutCreateWindow: tells the page the title, makes the canvas's WebGL 2
// context and the drawing buffer; without one, tells the page so and draws
// nothing.
void createWindow(const char* title);

// The callbacks GLUT was given.
void setDisplayCallback(void (*display)());
void setKeyboardCallback(void (*keyboard)(unsigned char key, int x, int y));
void setIdleCallback(void (*idle)());

// glutMainLoop: the idle calls the start asked for, then the loop on the
// browser's animation frames. Never returns.
[[noreturn]] void runMainLoop();
void postRedisplay();
void swapBuffers();
// Ends the loop for good: no further turn runs (exit()).
void stopLoop();

// What the page asks while the viewer runs.
void pressKey(int key);  // 0 to 255; others are ignored
void setPaused(bool paused);
void setHidden(bool hidden);
void setPixelRatio(double ratio);
// Quarter idle calls per turn, 1 to 16 (4: the viewer's own pace).
void setSpeed(int quarters);
// Takes the morph to STEP idle calls since the start, exactly, and redraws.
void seek(std::int64_t step);
// Idle calls since the start: those before the first frame, the loop's and
// a seek's.
std::int64_t step();

// For pictures and recordings of a window no one sees (a hidden one, with
// no animation frames): takes the morph to STEP as seek() does and draws its
// frame onto the canvas now; false where nothing could be drawn.
bool renderNow(std::int64_t step);
// Runs DRAW (some of the viewer's own drawing) with the vertices it
// specifies kept in INTO rather than drawn, and GL's state as it was after.
void recordVertices(void (*draw)(), VertexRecord& into);

// Counts since the page started: frames shown, idle calls made by the loop
// (not those before the first frame) and keys delivered.
std::int64_t framesShown();
std::int64_t idleCalls();
std::int64_t keysDelivered();

}  // namespace morph::web
