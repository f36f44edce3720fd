// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// GLUT's loop in a web page, as a pure state machine: when a turn runs (keys,
// redraw, idle call), when a finished frame is shown, how often an unfinished
// one is looked at again, and what a hidden page, the pause, a lost context
// and exit() do to it. The browser's clock and the GPU's fence are
// interfaces, so the loop runs on the host with fakes in its tests; the
// browser's GLUT layer (glut.cpp) gives it the real ones.
//
// The loop runs as freeglut's does, one turn per displayed frame: deliver the
// keys pressed since the last turn, redraw if a redisplay was posted, then
// one idle call. So the morph advances one idle call per frame, at the
// display's rate. Each turn is a task of its own, run just after the browser
// has shown a frame, so that the GPU draws the new frame while the thread is
// free; the frame is shown on a later animation frame, once the fence says
// the GPU has drawn it.
//
// The page can also slow the morph or speed it up (idle calls per turn, in
// quarters: 1/4 to 4), and take it to any step, the number of idle calls
// since the start. The phase is a single-precision sum of its steps, so a
// step is reached exactly only by replaying the idle calls that lead to it,
// without drawing; the loop keeps the idle calls' state every
// kCheckpointSteps steps, so that going back replays at most that many.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace morph::web {

// The browser's clock, as far as the loop needs it.
class Clock {
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    Clock(Clock&&) = delete;
    Clock& operator=(Clock&&) = delete;
    virtual ~Clock() = default;

    // From now on, calls FramePacer::onAnimationFrame once per frame the
    // browser shows, until it returns false.
    virtual void requestAnimationFrames() = 0;
    // Calls FramePacer::runTurn in a task of its own, after the current one.
    virtual void postTurn() = 0;
    // Calls FramePacer::retryShow after MILLISECONDS.
    virtual void postRetry(double milliseconds) = 0;
};

// The GPU's progress on the last frame drawn.
class Fence {
public:
    Fence() = default;
    Fence(const Fence&) = delete;
    Fence& operator=(const Fence&) = delete;
    Fence(Fence&&) = delete;
    Fence& operator=(Fence&&) = delete;
    virtual ~Fence() = default;

    // Shows the last frame if the GPU has drawn it; whether the loop may
    // draw the next one (false while the GPU is still at work).
    virtual bool showFinishedFrame() = 0;
};

// All that the viewer's idle call changes: the morph's phase and weight.
struct IdleState {
    float phase = 0.0F;
    float weight = 0.0F;
};

// The callbacks GLUT was given; what the page is told after the step
// changed; and how the idle calls' state is kept and put back.
struct LoopCallbacks {
    void (*display)() = nullptr;
    void (*keyboard)(unsigned char key, int x, int y) = nullptr;
    void (*idle)() = nullptr;
    void (*stepped)(std::int64_t step) = nullptr;
    IdleState (*saveIdleState)() = nullptr;
    void (*restoreIdleState)(const IdleState& state) = nullptr;
};

class FramePacer {
public:
    // Looks at an unfinished frame up to kRetries times, every
    // kRetryMilliseconds, before the next animation frame: a slow GPU then
    // costs a moment rather than a whole display frame.
    static constexpr int kRetries = 6;
    static constexpr double kRetryMilliseconds = 2.0;
    // Keys pressed in one frame beyond this many are dropped.
    static constexpr std::size_t kMaxQueuedKeys = 4096;
    // The speed, in quarter idle calls per turn: 1 (a quarter) to 16 (four);
    // 4, one idle call per turn, is the viewer's own pace.
    static constexpr int kQuartersPerCall = 4;
    static constexpr int kLeastSpeed = 1;
    static constexpr int kGreatestSpeed = 16;
    // The idle calls' state is kept every this many steps, for going back,
    // up to kCheckpoints of them (2^28 steps, 52 days at 60 frames a second);
    // past those, going back replays from the last.
    static constexpr std::int64_t kCheckpointSteps = 65536;
    static constexpr std::size_t kCheckpoints = 4096;
    // While it plays, the page is told the step after every this many turns
    // (15 times a second at 60 Hz: enough for a timeline to follow, and no
    // message and page update every frame); exactly after a seek and a pause.
    static constexpr int kTurnsPerStepReport = 4;
    // Idle calls in one slice of seekInSlices (some 20 ms in a browser).
    static constexpr std::int64_t kSliceSteps = std::int64_t{1} << 19;

    FramePacer(Clock& clock, Fence& fence) : clock_(clock), fence_(fence) {}

    LoopCallbacks& callbacks() { return callbacks_; }

    // glutPostRedisplay: the next turn redraws.
    void postRedisplay() { redisplayPosted_ = true; }
    // A key for the keyboard callback, delivered at the next turn; ignored
    // once the loop has stopped.
    void pressKey(unsigned char key);
    // Paused, turns make no idle calls; keys still redraw. The page is told
    // the step it pauses at.
    void setPaused(bool paused);
    // QUARTERS idle calls per turn, clamped to kLeastSpeed..kGreatestSpeed.
    // Below one, every turn still redraws, so that each shown frame is that
    // of its step.
    void setSpeed(int quarters);
    // Takes the morph to STEP (0 or more) by replaying the idle calls from
    // the nearest kept state at or before it, without drawing, and redraws.
    void seek(std::int64_t step);
    // As seek(), but where STEP is more than kSliceSteps ahead, from the next
    // turn on in tasks of kSliceSteps idle calls each, the page told the step
    // after each: so that a start far into the morph (up to 10^8 steps, some
    // seconds) leaves the thread free between slices. Keys are delivered
    // meanwhile and draw once it is there; a hidden page goes on once shown;
    // a seek() ends it where it is.
    void seekInSlices(std::int64_t step);
    // Runs the display callback now, outside the turns, for a picture taken
    // of a window no one sees (no animation frames come to it); false where
    // nothing can be drawn (no callback, a lost context, after exit()).
    bool drawNow();
    // A hidden page asks for no animation frames; shown again, it does.
    void setHidden(bool hidden);
    // The GL context is gone: no turn runs and no frame is shown. Restored,
    // the loop goes on where it was and redraws.
    void loseContext() { contextLost_ = true; }
    void restoreContext();
    // exit(): no turn runs again, and keys are ignored.
    void stop() { stopped_ = true; }
    // glutMainLoop: asks for animation frames, unless hidden or stopped.
    void start();

    // Called by the clock.
    bool onAnimationFrame();
    void runTurn();
    void retryShow();

    [[nodiscard]] bool paused() const { return paused_; }
    [[nodiscard]] bool contextLost() const { return contextLost_; }
    // Idle calls the loop has made and keys delivered, for the page's tests
    // and benchmark: 64 bits, as a page left open at 60 frames a second
    // passes 2^31 idle calls in some 400 days (4x speed: 100).
    [[nodiscard]] std::int64_t idleCalls() const { return idleCalls_; }
    [[nodiscard]] std::int64_t keysDelivered() const { return keysDelivered_; }
    // Idle calls since the start, whether the loop made them or a seek.
    [[nodiscard]] std::int64_t step() const { return step_; }
    // Whether seekInSlices is still on its way.
    [[nodiscard]] bool slicing() const { return sliceTarget_ >= 0; }
    [[nodiscard]] int speed() const { return speed_; }

private:
    void showOrRetry();
    // One idle call, counted as a step, its state kept where due.
    void advance();
    // Tells the page the step, if it has changed since it was last told.
    void tellStep();

    // The idle calls' state at steps 0, kCheckpointSteps, 2 kCheckpointSteps,
    // ..., the first `kept_` of them (a fixed array: no allocation in a frame).
    std::array<IdleState, kCheckpoints> checkpoints_{};
    std::size_t kept_ = 0;

    Clock& clock_;
    Fence& fence_;
    LoopCallbacks callbacks_;
    // Keys pressed since the last turn, in order: a fixed ring, as the loop
    // allocates nothing while it runs.
    std::array<unsigned char, kMaxQueuedKeys> pendingKeys_{};
    std::size_t firstKey_ = 0;
    std::size_t keyCount_ = 0;
    bool redisplayPosted_ = false;
    bool paused_ = false;
    bool hidden_ = false;
    bool contextLost_ = false;
    bool stopped_ = false;
    bool looping_ = false;      // asking for animation frames
    bool turnPosted_ = false;   // a turn waits to run
    bool retryPosted_ = false;  // a look at an unfinished frame waits to run
    int retries_ = 0;           // such looks since the last animation frame
    std::int64_t idleCalls_ = 0;
    std::int64_t keysDelivered_ = 0;
    std::int64_t step_ = 0;
    int speed_ = kQuartersPerCall;
    int credit_ = 0;                 // quarters of an idle call owed by earlier turns
    int turnsUntold_ = 0;            // playing turns since the page was told the step
    std::int64_t toldStep_ = -1;     // the step the page was last told
    std::int64_t sliceTarget_ = -1;  // where seekInSlices goes; -1: nowhere
};

}  // namespace morph::web
