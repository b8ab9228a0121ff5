/*
 * Checks the prior weights of moves: loading the built-in table, looking up a pattern, and
 * multiplying its weight by those of the feature bits set in a move's record. The tests on exact
 * products fill a model of their own by hand, while two others read the shared instance and leave
 * it unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "playout/prior_weights.h"

namespace {
MoveFeatures record(int pattern, std::initializer_list<int> bits) {
    MoveFeatures f;
    f.pattern = pattern;
    for (int bit : bits) f.features.set(bit);
    return f;
}
}  // namespace

TEST(PriorWeights, LoaderReportsItsCounts) {
    PriorWeights model;
    testing::internal::CaptureStderr();
    model.load_builtin();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "110 feature weights loaded, 2608 patterns\n");
    EXPECT_EQ(model.feature_weights.size(), 110u);
    EXPECT_EQ(model.pattern_weights.size(), 2608u);
    EXPECT_EQ(model.pattern_weights.count(0xFFFFFF), 1u);
    for (const auto& entry : model.pattern_weights) EXPECT_GT(entry.second, 0.0f);
    for (float w : model.feature_weights) EXPECT_GT(w, 0.0f);
}

TEST(PriorWeights, InstanceIsLoadedOnce) {
    PriorWeights* first = PriorWeights::instance();
    EXPECT_EQ(PriorWeights::instance(), first);
    EXPECT_EQ(first->feature_weights.size(), 110u);
}

TEST(PriorWeights, FreshModelGivesPatternWeightsOnly) {
    PriorWeights model;
    // A code with no entry weighs 1, the neutral factor in a product.
    EXPECT_EQ(model.pattern_weight(0x123456), 1.0f);
    model.set_pattern_weight(0x123456, 2.5f);
    EXPECT_EQ(model.pattern_weight(0x123456), 2.5f);
    model.set_pattern_weight(0x123456, 0.5f);
    EXPECT_EQ(model.pattern_weight(0x123456), 0.5f);
    EXPECT_EQ(model.pattern_weights.size(), 1u);
    // No feature weights are loaded here, so bits 3, 48 and 109 add no factor and the result is
    // the pattern's 0.5 alone.
    EXPECT_EQ(model.strength(record(0x123456, {3, 48, 109})), 0.5f);
}

TEST(PriorWeights, StrengthMultipliesSetBitsInOrder) {
    PriorWeights model;
    model.feature_weights.assign(110, 1.0f);
    model.feature_weights[10] = 0.845717f;
    model.feature_weights[66] = 428.718f;
    model.feature_weights[65] = 0.18686f;
    model.set_pattern_weight(0xFFFFFF, 5.7515f);
    EXPECT_EQ(model.strength(record(0xFFFFFF, {})), 5.7515f);
    // Exact float equality needs the same order of multiplication as the model uses: the pattern
    // first, then the bits upwards, here 10 before 66.
    EXPECT_EQ(model.strength(record(0xFFFFFF, {10, 66})), 5.7515f * 0.845717f * 428.718f);
    EXPECT_EQ(model.strength(record(0xFFFFFF, {10, 65})), 5.7515f * 0.845717f * 0.18686f);
}

TEST(PriorWeights, UnlistedCodesWeighOne) {
    // Codes that are not the smallest of their class never appear.
    const PriorWeights& model = *PriorWeights::instance();
    EXPECT_EQ(model.pattern_weight(0xFFFFFE), 1.0f);
    // Feature indices run from 0 to 109, so 110 is the first one out of range.
    EXPECT_THROW(record(0, {}).has(110), std::out_of_range);
}
