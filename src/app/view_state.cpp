// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The view state's start-up values and every write to it.
#include "app/view_state.h"

#include <cmath>

#include "geometry/surface.h"

namespace morph {
namespace {

// The viewer starts with the plane (firstFunction) and the wave
// (secondFunction), at weight and phase 0.
ViewState state{Plane, Wave, 0.0F, 0.0F};

void (*selectionsChanged)(int first, int second) = nullptr;

void tellSelections() {
    if (selectionsChanged != nullptr) {
        selectionsChanged(state.firstFunction, state.secondFunction);
    }
}

bool isSelection(int function) {
    return function >= 0 && function < kSurfaceFunctionCount;
}

}  // namespace

const ViewState& viewState() {
    return state;
}

void stepSelection(unsigned char key) {
    if (key == kStepFirstKey) {
        state.firstFunction = (state.firstFunction + 1) % kSurfaceFunctionCount;
    } else if (key == kStepSecondKey) {
        state.secondFunction = (state.secondFunction + 1) % kSurfaceFunctionCount;
    } else {
        return;
    }
    tellSelections();
}

void advanceMorph() {
    double phase = static_cast<double>(state.morphPhase) + kPhaseStep;
    // Without the wrap the float phase loses resolution as it grows: its step
    // rounds to 1/64 past 2048, to 1/32 past 262144, and to nothing at 2^19,
    // where the animation would stop for good.
    if (phase >= kFullTurn) {
        phase -= kFullTurn;
    }
    state.morphPhase = static_cast<float>(phase);
    state.morphWeight = static_cast<float>((std::sin(phase) + 1.0) * 0.5);
}

void selectPair(int first, int second) {
    const ViewState before = state;
    if (isSelection(first)) {
        state.firstFunction = first;
    }
    if (isSelection(second)) {
        state.secondFunction = second;
    }
    if (state.firstFunction != before.firstFunction || state.secondFunction != before.secondFunction) {
        tellSelections();
    }
}

IdleState takeIdleState() {
    return {state.morphPhase, state.morphWeight};
}

void restoreIdleState(const IdleState& idle) {
    state.morphPhase = idle.phase;
    state.morphWeight = idle.weight;
}

void drawAtWeight(float weight, void (*draw)()) {
    const float shown = state.morphWeight;
    state.morphWeight = weight;
    draw();
    state.morphWeight = shown;
}

void setSelectionsChanged(void (*changed)(int first, int second)) {
    selectionsChanged = changed;
}

}  // namespace morph
