// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// GLUT's loop in a web page (see frame_pacer.h).
#include "web/loop/frame_pacer.h"

#include <algorithm>

namespace morph::web {

void FramePacer::pressKey(unsigned char key) {
    if (!stopped_ && keyCount_ < kMaxQueuedKeys) {
        pendingKeys_[(firstKey_ + keyCount_++) % kMaxQueuedKeys] = key;
    }
}

void FramePacer::setSpeed(int quarters) {
    speed_ = std::clamp(quarters, kLeastSpeed, kGreatestSpeed);
    credit_ = 0;
}

void FramePacer::advance() {
    const bool tracked = callbacks_.saveIdleState != nullptr;
    if (tracked && kept_ == 0) {
        checkpoints_[kept_++] = callbacks_.saveIdleState();
    }
    callbacks_.idle();
    ++step_;
    if (tracked && kept_ < kCheckpoints && step_ == static_cast<std::int64_t>(kept_) * kCheckpointSteps) {
        checkpoints_[kept_++] = callbacks_.saveIdleState();
    }
}

void FramePacer::seek(std::int64_t step) {
    if (callbacks_.idle == nullptr) {
        return;
    }
    sliceTarget_ = -1;
    step = std::max<std::int64_t>(step, 0);
    if (step < step_) {
        // Back: from the kept state at or before STEP. Without a way to put a
        // state back there is no going back.
        if (callbacks_.restoreIdleState == nullptr || kept_ == 0) {
            return;
        }
        const auto kept = std::min(static_cast<std::size_t>(step / kCheckpointSteps), kept_ - 1);
        callbacks_.restoreIdleState(checkpoints_[kept]);
        step_ = static_cast<std::int64_t>(kept) * kCheckpointSteps;
    }
    while (step_ < step) {
        advance();
    }
    credit_ = 0;
    redisplayPosted_ = true;
    tellStep();
}

void FramePacer::seekInSlices(std::int64_t step) {
    if (callbacks_.idle != nullptr && step > step_ + kSliceSteps) {
        sliceTarget_ = step;
    } else {
        seek(step);
    }
}

bool FramePacer::drawNow() {
    if (stopped_ || contextLost_ || callbacks_.display == nullptr) {
        return false;
    }
    redisplayPosted_ = false;
    callbacks_.display();
    return true;
}

void FramePacer::setPaused(bool paused) {
    paused_ = paused;
    if (paused) {
        tellStep();
    }
}

void FramePacer::tellStep() {
    turnsUntold_ = 0;
    if (step_ != toldStep_ && callbacks_.stepped != nullptr) {
        toldStep_ = step_;
        callbacks_.stepped(step_);
    }
}

void FramePacer::setHidden(bool hidden) {
    hidden_ = hidden;
    start();
}

void FramePacer::restoreContext() {
    contextLost_ = false;
    redisplayPosted_ = true;
}

void FramePacer::start() {
    if (!looping_ && !hidden_ && !stopped_) {
        looping_ = true;
        clock_.requestAnimationFrames();
    }
}

// Each animation frame shows the last frame once drawn, then lets the next
// turn run after the browser has painted.
bool FramePacer::onAnimationFrame() {
    if (stopped_ || hidden_) {
        looping_ = false;
        return false;
    }
    if (contextLost_ || turnPosted_ || retryPosted_) {
        return true;
    }
    retries_ = 0;
    showOrRetry();
    return true;
}

// Shows the last frame if the GPU has drawn it and lets the next turn run;
// if not, looks again a little later, a bounded number of times.
void FramePacer::showOrRetry() {
    if (fence_.showFinishedFrame()) {
        turnPosted_ = true;
        clock_.postTurn();
    } else if (retries_++ < kRetries) {
        retryPosted_ = true;
        clock_.postRetry(kRetryMilliseconds);
    }
}

void FramePacer::retryShow() {
    retryPosted_ = false;
    if (!stopped_ && !hidden_ && !contextLost_ && !turnPosted_) {
        showOrRetry();
    }
}

void FramePacer::runTurn() {
    turnPosted_ = false;
    if (stopped_ || contextLost_) {
        return;
    }
    for (; keyCount_ > 0; --keyCount_) {
        const unsigned char key = pendingKeys_[firstKey_];
        firstKey_ = (firstKey_ + 1) % kMaxQueuedKeys;
        if (callbacks_.keyboard != nullptr) {
            ++keysDelivered_;
            callbacks_.keyboard(key, 0, 0);
        }
    }
    if (sliceTarget_ >= 0) {
        const std::int64_t to = std::min(sliceTarget_, step_ + kSliceSteps);
        while (step_ < to) {
            advance();
        }
        if (step_ == sliceTarget_) {
            sliceTarget_ = -1;
            credit_ = 0;
            redisplayPosted_ = true;
        } else if (!hidden_) {
            // The next slice in a task of its own; a hidden page's waits for
            // the animation frames that come once it is shown.
            turnPosted_ = true;
            clock_.postTurn();
        }
        tellStep();
        return;
    }
    if (redisplayPosted_ && callbacks_.display != nullptr) {
        redisplayPosted_ = false;
        callbacks_.display();
    }
    if (paused_ || callbacks_.idle == nullptr) {
        return;
    }
    credit_ += speed_;
    const int calls = credit_ / kQuartersPerCall;
    credit_ %= kQuartersPerCall;
    for (int i = 0; i < calls; ++i) {
        advance();
        ++idleCalls_;
    }
    if (calls == 0) {
        // Slower than one idle call per turn: the same step is drawn again,
        // so that frames keep coming at the display's rate.
        redisplayPosted_ = true;
    }
    if (++turnsUntold_ >= kTurnsPerStepReport) {
        tellStep();
    }
}

}  // namespace morph::web
