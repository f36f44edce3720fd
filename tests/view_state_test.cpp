// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The view state's entry points: a pair selected with its range check, the
// idle state taken and put back bit for bit, a drawing at another weight that
// leaves the shown one, and the callback that tells of changed selections.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "app/view_state.h"

namespace morph {
namespace {

using Pair = std::pair<int, int>;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What the change callback was called with, in order.
std::vector<Pair> told;
void record(int first, int second) {
    told.emplace_back(first, second);
}

class ViewStateTest : public ::testing::Test {
protected:
    // Start-up's state, and the callback listening.
    void SetUp() override { reset(Pair{0, 1}); }
    void TearDown() override { setSelectionsChanged(nullptr); }

    static void reset(Pair pair) {
        setSelectionsChanged(nullptr);
        selectPair(pair.first, pair.second);
        restoreIdleState({0.0F, 0.0F});
        told.clear();
        setSelectionsChanged(record);
    }
    static Pair selections() { return {viewState().firstFunction, viewState().secondFunction}; }
};

TEST_F(ViewStateTest, SelectPairTakesEachSelectionInRangeAndTellsOfAChange) {
    struct Case {
        const char* what;
        Pair before;
        Pair asked;
        Pair after;
    };
    const Case cases[] = {
        {"both taken", {0, 1}, {4, 2}, {4, 2}},
        {"the ends of the range", {2, 3}, {0, 5}, {0, 5}},
        {"the same pair changes nothing", {3, 3}, {3, 3}, {3, 3}},
        {"first too large keeps it", {2, 3}, {6, 1}, {2, 1}},
        {"first negative keeps it", {2, 3}, {-1, 4}, {2, 4}},
        {"second too large keeps it", {2, 3}, {5, 6}, {5, 3}},
        {"second negative keeps it", {2, 3}, {0, -1}, {0, 3}},
        {"both out of range", {2, 3}, {INT_MIN, INT_MAX}, {2, 3}},
        {"one out, the other as it was", {4, 1}, {4, 7}, {4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset(c.before);
        restoreIdleState({1.25F, 0.75F});
        selectPair(c.asked.first, c.asked.second);
        EXPECT_EQ(selections(), c.after);
        const std::vector<Pair> expected =
            c.after == c.before ? std::vector<Pair>{} : std::vector<Pair>{c.after};
        EXPECT_EQ(told, expected);
        EXPECT_EQ(viewState().morphPhase, 1.25F) << "a selection moved the phase";
        EXPECT_EQ(viewState().morphWeight, 0.75F) << "a selection moved the weight";
    }
}

TEST_F(ViewStateTest, KeysTellOfEachChangeOfSelectionAndOtherKeysOfNone) {
    struct Case {
        const char* keys;
        std::vector<Pair> told;
    };
    const Case cases[] = {
        {"", {}},
        {"1", {{1, 1}}},
        {"2", {{0, 2}}},
        {"x3 \t\x1b", {}},  // Escape is the handler's, not a selection
        {"12a1", {{1, 1}, {1, 2}, {2, 2}}},
        {"111111", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {0, 1}}},  // back to the start: six changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        reset(Pair{0, 1});
        for (const char* key = c.keys; *key != '\0'; ++key) {
            stepSelection(static_cast<unsigned char>(*key));
        }
        EXPECT_EQ(told, c.told);
    }
    // No byte but the two keys, nor the idle state's entry points, tells.
    reset(Pair{0, 1});
    for (int key = 0; key < 256; ++key) {
        if (key != kStepFirstKey && key != kStepSecondKey) {
            stepSelection(static_cast<unsigned char>(key));
        }
    }
    advanceMorph();
    restoreIdleState(takeIdleState());
    drawAtWeight(0.5F, [] {});
    EXPECT_EQ(told, std::vector<Pair>{});
    EXPECT_EQ(selections(), (Pair{0, 1}));
}

TEST_F(ViewStateTest, RestoredIdleStateIsTheTakenOneBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float smallest = std::numeric_limits<float>::denorm_min();
    const IdleState cases[] = {
        {0.0F, 0.0F},                 // start-up's
        {-0.0F, -0.0F},               // the sign of a zero
        {6.2831850F, 1.0F},           // the last phase below a full turn, the top weight
        {0.015707960F, 0.50785369F},  // the first idle call's
        {smallest, 0.5F},             // a subnormal phase
        {3.0F, smallest},             // a subnormal weight
        {nan, nan},
    };
    for (const IdleState& c : cases) {
        SCOPED_TRACE(testing::Message() << c.phase << ", " << c.weight);
        reset(Pair{2, 5});
        restoreIdleState({1.0F, 0.25F});  // something else first
        restoreIdleState(c);
        EXPECT_EQ(bitsOf(viewState().morphPhase), bitsOf(c.phase));
        EXPECT_EQ(bitsOf(viewState().morphWeight), bitsOf(c.weight));
        const IdleState taken = takeIdleState();
        EXPECT_EQ(bitsOf(taken.phase), bitsOf(c.phase));
        EXPECT_EQ(bitsOf(taken.weight), bitsOf(c.weight));
        EXPECT_EQ(selections(), (Pair{2, 5})) << "the idle state moved the selections";
    }
}

// What the drawing at a weight saw of the state.
ViewState seen{};
int draws = 0;
void look() {
    seen = viewState();
    ++draws;
}

TEST_F(ViewStateTest, DrawAtWeightShowsTheWeightAndPutsTheShownOneBack) {
    struct Case {
        float shown;
        float drawn;
    };
    const Case cases[] = {
        {0.25F, 0.75F}, {0.5F, 0.5F},  // the weight it ran with: still put back
        {0.0F, -0.0F},  {1.0F, 0.0F}, {0.37F, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " drawn at " << c.drawn);
        reset(Pair{3, 4});
        restoreIdleState({2.5F, c.shown});
        draws = 0;
        drawAtWeight(c.drawn, look);
        EXPECT_EQ(draws, 1);
        EXPECT_EQ(bitsOf(seen.morphWeight), bitsOf(c.drawn)) << "drawn at another weight";
        EXPECT_EQ(seen.firstFunction, 3);
        EXPECT_EQ(seen.secondFunction, 4);
        EXPECT_EQ(seen.morphPhase, 2.5F);
        EXPECT_EQ(bitsOf(viewState().morphWeight), bitsOf(c.shown)) << "the shown weight was not put back";
        EXPECT_EQ(viewState().morphPhase, 2.5F);
    }
}

}  // namespace
}  // namespace morph
