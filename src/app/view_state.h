// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The view state and its one owner: which two surface functions are blended,
// and how far. view_state.cpp alone writes it, through the entry points
// below; the renderer, the tools and the platform read it through
// viewState().
//
// One process-wide state with static initial values; GLUT calls every handler
// on one thread, so it needs no locking. Nothing here needs GL, so programs
// without a window (the tests, the mesh digest) use the same updates.
#pragma once

namespace morph {

struct ViewState {
    int firstFunction;   // 0..5, shown alone at weight 1; starts at Plane
    int secondFunction;  // 0..5, shown alone at weight 0; starts at Wave
    float morphWeight;   // 0..1, the blend factor of firstFunction
    float morphPhase;    // radians, 0 <= phase < 2 pi (see advanceMorph)
};

// The state as it is now, for reading.
const ViewState& viewState();

// Morph phase advance per idle call, in radians: 3.141592 / 200, so one
// period of the weight takes about 400 idle calls.
constexpr double kPhaseStep = 0.01570796;

// One full turn in radians, at full double precision. The phase is brought
// back below it so that the single-precision phase keeps its resolution.
constexpr double kFullTurn = 6.283185307179586;

constexpr unsigned char kStepFirstKey = '1';
constexpr unsigned char kStepSecondKey = '2';

// "1" steps firstFunction, "2" steps secondFunction, each +1 modulo 6; every
// other key leaves the state alone.
void stepSelection(unsigned char key);

// Advances morphPhase by kPhaseStep (wrapping at a full turn) and sets
// morphWeight = (sin(phase) + 1) / 2 from the double-precision phase.
void advanceMorph();

// Selects FIRST and SECOND; a number outside 0..5 leaves that selection as
// it is.
void selectPair(int first, int second);

// All that advanceMorph changes: what a platform keeps to go back to a step
// exactly (the phase is a single-precision sum of its steps, so a step is
// reached only by replaying them from a kept state).
struct IdleState {
    float phase = 0.0F;   // morphPhase
    float weight = 0.0F;  // morphWeight
};
IdleState takeIdleState();
// Puts back phase and weight exactly as IDLE holds them.
void restoreIdleState(const IdleState& idle);

// Runs DRAW with morphWeight at WEIGHT (0 to 1), and puts the weight back
// after: the mesh at another weight than the one shown, as the page's model
// asks for it, without changing what the next frame shows.
void drawAtWeight(float weight, void (*draw)());

// CHANGED (or nullptr: no one) is called with both selections each time
// either changes, by a key or by selectPair, so that a platform that shows
// them (the page's controls) follows without asking back.
void setSelectionsChanged(void (*changed)(int first, int second));

}  // namespace morph
