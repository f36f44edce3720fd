// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The boundary between the page and the viewer, fed what a page could send:
// a start record of any numbers (selections, steps, flags, a pixel ratio as
// any double, NaN and infinities included), then any sequence of the page's
// messages (keys, pause, hidden, speed, seeks, a lost context, exit) to GLUT's
// loop as the viewer's module delivers them, between animation frames and the
// tasks they post. Checked: the boundary's checks and the view state's
// selectPair keep every number in its range; the loop's speed stays 1 to 16,
// no key is delivered twice or after exit, and a seek reaches its step with
// the idle calls' state exactly as the idle calls reach it.
//
// One piece: one libFuzzer target, a program with one entry point; the
// viewer's fake callbacks and the states by step it checks seeks against
// serve that entry point alone.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "app/view_state.h"
#include "geometry/surface.h"
#include "web/boundary.h"
#include "web/boundary_values.h"
#include "web/loop/frame_pacer.h"

namespace {

using morph::web::FramePacer;
using morph::web::IdleState;

// Fails the run (libFuzzer keeps the input) where WHAT is false, naming the
// line of the check.
void check(bool what, int line = __builtin_LINE()) {
    if (!what) {
        std::fprintf(stderr, "check failed on line %d\n", line);
        std::abort();
    }
}

double anyDouble(FuzzedDataProvider& data) {
    const auto bits = data.ConsumeIntegral<std::uint64_t>();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Seeks farther than this are left out: the loop replays every idle call up
// to a step (that is how it reaches it exactly), and the page takes the
// morph far ahead in slices. It is past two of the loop's kept states.
constexpr std::int64_t kFarthestSeek = 3 * FramePacer::kCheckpointSteps;

// The idle call's arithmetic: a single-precision sum, so that a state
// depends on every step before it, as the viewer's phase does.
IdleState next(IdleState state) {
    state.phase += 0.0157079F;
    state.weight = 0.5F * (state.phase - std::floor(state.phase));
    return state;
}

// The state after each number of idle calls from the start, up to the
// farthest seek.
const std::vector<IdleState>& statesByStep() {
    static const std::vector<IdleState> states = [] {
        std::vector<IdleState> all(kFarthestSeek + 1);
        for (std::size_t i = 1; i < all.size(); ++i) {
            all[i] = next(all[i - 1]);
        }
        return all;
    }();
    return states;
}

// The viewer's side, as plain functions (GLUT takes function pointers).
struct Viewer {
    IdleState state;
    std::int64_t keysSeen = 0;
    bool stopped = false;
    bool badKey = false;
} viewer;

void idle() {
    viewer.state = next(viewer.state);
}
void keyboard(unsigned char /*key*/, int /*x*/, int /*y*/) {
    ++viewer.keysSeen;
    if (viewer.stopped) {
        viewer.badKey = true;
    }
}
void display() {}
IdleState saveIdleState() {
    return viewer.state;
}
void restoreIdleState(const IdleState& state) {
    viewer.state = state;
}

class Clock final : public morph::web::Clock {
public:
    void requestAnimationFrames() override { looping = true; }
    void postTurn() override { tasks.push_back(false); }
    void postRetry(double milliseconds) override {
        check(milliseconds > 0.0);
        tasks.push_back(true);
    }
    // One animation frame, then the tasks it posted and those they post (a
    // bounded number: a loop that posts without end fails).
    void frame(FramePacer& pacer) {
        if (looping) {
            looping = pacer.onAnimationFrame();
        }
        for (int ran = 0; !tasks.empty(); ++ran) {
            check(ran < 1000);
            const bool retry = tasks.front();
            tasks.pop_front();
            retry ? pacer.retryShow() : pacer.runTurn();
        }
    }
    bool looping = false;
    std::deque<bool> tasks;
};

class Fence final : public morph::web::Fence {
public:
    bool showFinishedFrame() override {
        const bool finished = (pattern & 1U) != 0;
        pattern = (pattern >> 1U) | (finished ? 0x80U : 0U);
        return finished || ++looks % 8 == 0;
    }
    unsigned pattern = 0xFF;
    int looks = 0;
};

bool isSelection(int function) {
    return function >= 0 && function < morph::kSurfaceFunctionCount;
}

// The start record, as morph_web_start takes it: the selections through the
// view state's selectPair, the other numbers checked as boundary_values.h
// checks them.
void checkStart(FuzzedDataProvider& data) {
    const int currentFirst = data.ConsumeIntegralInRange(0, morph::kSurfaceFunctionCount - 1);
    const int currentSecond = data.ConsumeIntegralInRange(0, morph::kSurfaceFunctionCount - 1);
    morph::selectPair(currentFirst, currentSecond);
    const int first = data.ConsumeIntegral<int>();
    const int second = data.ConsumeIntegral<int>();
    morph::selectPair(first, second);
    const morph::ViewState& view = morph::viewState();
    check(view.firstFunction == (isSelection(first) ? first : currentFirst));
    check(view.secondFunction == (isSelection(second) ? second : currentSecond));

    const double ratio = anyDouble(data);
    const double clamped = morph::web::pixelRatioOf(ratio);
    check(clamped >= morph::web::kLeastPixelRatio && clamped <= morph::web::kGreatestPixelRatio);
    if (ratio >= morph::web::kLeastPixelRatio && ratio <= morph::web::kGreatestPixelRatio) {
        check(clamped == ratio);
    }

    const double step = anyDouble(data);
    const std::int64_t valid = morph::web::stepOf(step);
    check(valid == -1 || (valid >= 0 && static_cast<double>(valid) == step));
    if (std::isfinite(step) && step >= 0.0 && step <= 9007199254740992.0 && step == std::trunc(step)) {
        check(valid >= 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    checkStart(data);

    viewer = Viewer{};
    Clock clock;
    Fence fence;
    FramePacer pacer(clock, fence);
    auto& callbacks = pacer.callbacks();
    callbacks.display = display;
    callbacks.keyboard = keyboard;
    callbacks.idle = idle;
    callbacks.saveIdleState = saveIdleState;
    callbacks.restoreIdleState = restoreIdleState;
    fence.pattern = data.ConsumeIntegral<std::uint8_t>();
    pacer.setPaused(data.ConsumeBool());
    pacer.setHidden(data.ConsumeBool());
    pacer.start();

    std::int64_t pressed = 0;
    const auto& states = statesByStep();
    for (int message = 0; message < 256 && data.remaining_bytes() > 0; ++message) {
        const std::int64_t idleCallsBefore = pacer.idleCalls();
        switch (data.ConsumeIntegralInRange(0, 10)) {
            case 0:
                pacer.pressKey(data.ConsumeIntegral<std::uint8_t>());
                ++pressed;
                break;
            case 1:
                pacer.setPaused(data.ConsumeBool());
                break;
            case 2:
                pacer.setHidden(data.ConsumeBool());
                break;
            case 3:
                pacer.setSpeed(data.ConsumeIntegral<int>());
                check(pacer.speed() >= FramePacer::kLeastSpeed &&
                      pacer.speed() <= FramePacer::kGreatestSpeed);
                break;
            case 4:
            case 5: {
                // A seek as morph_web_seek makes it: only a whole step.
                // Mostly near steps (a replay of thousands of idle calls is
                // slow under the sanitizers), now and then past kept states.
                const bool near = data.ConsumeBool();
                const std::int64_t farthest = data.ConsumeIntegralInRange(0, 7) == 0 ? kFarthestSeek : 4096;
                const double asked =
                    near ? static_cast<double>(data.ConsumeIntegralInRange<std::int64_t>(-4, farthest + 4))
                         : anyDouble(data);
                const std::int64_t step = morph::web::stepOf(asked);
                if (step < 0 || step > kFarthestSeek) {
                    break;
                }
                pacer.seek(step);
                check(pacer.step() == step);
                check(std::memcmp(&viewer.state, &states[static_cast<std::size_t>(step)],
                                  sizeof(IdleState)) == 0);
                break;
            }
            case 6:
                // Now and then far enough ahead to go in slices.
                pacer.seekInSlices(data.ConsumeIntegralInRange<std::int64_t>(
                    0, data.ConsumeIntegralInRange(0, 15) == 0 ? 2 * FramePacer::kSliceSteps + 4 : 4096));
                break;
            case 7:
                data.ConsumeBool() ? pacer.loseContext() : pacer.restoreContext();
                break;
            case 8:
                static_cast<void>(pacer.drawNow());
                break;
            case 9:
                pacer.stop();
                viewer.stopped = true;
                break;
            default:
                clock.frame(pacer);
                break;
        }
        check(pacer.step() >= 0 && pacer.idleCalls() >= idleCallsBefore);
        check(pacer.keysDelivered() <= pressed && viewer.keysSeen == pacer.keysDelivered());
        check(!viewer.badKey);
        // Wherever the loop is, the idle calls' state is that of its step.
        if (pacer.step() <= kFarthestSeek) {
            check(std::memcmp(&viewer.state, &states[static_cast<std::size_t>(pacer.step())],
                              sizeof(IdleState)) == 0);
        }
    }
    return 0;
}
