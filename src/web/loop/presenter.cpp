// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Which frame the canvas shows, and when (see presenter.h).
#include "web/loop/presenter.h"

namespace morph::web {

void Presenter::attach() {
    attached_ = true;
    fresh_ = false;
    pending_ = nullptr;  // any earlier fence went with the earlier context
}

void Presenter::resize() {
    if (!attached_) {
        return;
    }
    releasePending();
    fresh_ = true;
}

void Presenter::detach() {
    attached_ = false;
    pending_ = nullptr;  // went with the context
}

void Presenter::frameEnded() {
    if (!attached_ || pending_ != nullptr) {
        return;
    }
    if (firstAtOnce_ && framesShown_ == 0 && !fresh_) {
        output_.show();
        shown();
    } else {
        fence(true);
    }
}

bool Presenter::showFinishedFrame() {
    if (!attached_) {
        return false;
    }
    if (fresh_) {
        fresh_ = false;
        if (pending_ == nullptr) {  // nothing drawn at the new size yet
            output_.clear();
            output_.show();
            fence(false);
            return false;
        }
    }
    if (pending_ != nullptr) {
        if (!output_.poll(pending_)) {
            return false;
        }
        output_.release(pending_);
        pending_ = nullptr;
        if (pendingIsFrame_) {
            output_.show();
            shown();
        }
    }
    return true;
}

void Presenter::showNow() {
    if (!attached_) {
        return;
    }
    releasePending();
    fresh_ = false;
    output_.show();
    shown();
}

void Presenter::releasePending() {
    if (pending_ != nullptr) {
        output_.release(pending_);
        pending_ = nullptr;
    }
}

void Presenter::shown() {
    if (++framesShown_ == 1 && firstShown_ != nullptr) {
        firstShown_();
    }
}

void Presenter::fence(bool frame) {
    pending_ = output_.fence();
    pendingIsFrame_ = frame;
}

}  // namespace morph::web
