#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "playout/prior_weights.h"
#include "tools/weight_trainer.h"
#include "unit/tools/tune_test_util.h"

namespace {

MoveFeatures candidate(int32_t pattern, std::vector<int> bits = {}) {
    MoveFeatures m;
    m.pattern = pattern;
    for (int b : bits) m.features.set(b);
    return m;
}

// The weights of the reference passes: one per chosen code, one per bit.
struct ReferenceWeights {
    std::vector<double> codes;
    std::vector<double> bits = std::vector<double>(move_feature_count, 1.0);
};

double reference_strength(const ReferenceWeights& w, const std::vector<int64_t>& chosen, const MoveFeatures& c) {
    const auto at = std::find(chosen.begin(), chosen.end(), c.pattern);
    double s = at == chosen.end() ? 1.0 : w.codes[at - chosen.begin()];
    for (int f = 0; f < move_feature_count; f++) {
        if (c.has(f)) s *= w.bits[f];
    }
    return s;
}

// The passes written out as plainly as possible, every sum in its order: an
// exact step of the code weights, then the geometric mean of each bit weight
// and its exact update.
void reference_pass(ReferenceWeights& w, const std::list<TunePosition>& positions,
                    const std::vector<int64_t>& chosen) {
    const ReferenceWeights start = w;
    for (std::size_t i = 0; i < chosen.size(); i++) {
        const double g = start.codes[i];
        int wins = 1;
        double d = 0.0;
        for (const TunePosition& p : positions) {
            double sum = 0.0;
            for (const MoveFeatures& c : p.candidates) sum += reference_strength(start, chosen, c);
            for (const MoveFeatures& c : p.candidates) {
                if (c.pattern == chosen[i]) d += reference_strength(start, chosen, c) / sum / g;
            }
            if (p.candidates[p.played].pattern == chosen[i]) wins++;
        }
        w.codes[i] = wins / (d + 2.0 / (g + 1.0));
    }
    const ReferenceWeights middle = w;
    for (int f = 0; f < move_feature_count; f++) {
        const double b = middle.bits[f];
        int wins = 1;
        double d = 0.0;
        for (const TunePosition& p : positions) {
            double sum = 0.0;
            for (const MoveFeatures& c : p.candidates) sum += reference_strength(middle, chosen, c);
            for (const MoveFeatures& c : p.candidates) {
                if (c.has(f)) d += reference_strength(middle, chosen, c) / sum / b;
            }
            if (p.candidates[p.played].has(f)) wins++;
        }
        w.bits[f] = std::sqrt(b * (wins / (d + 2.0 / (b + 1.0))));
    }
}

// Random positions over a few codes and bits (bits 63 and 64 straddle the
// two words of the bit set), the pass last.
std::list<TunePosition> random_positions(int count, unsigned seed) {
    std::mt19937 random(seed);
    const int32_t codes[] = {0xAAAAAA, 0xA2AAAA, 0xA6AAAA, 0xAAAAFF, 0xABAFFF, 0x123456};
    const int bits[] = {0, 5, 17, 48, 63, 64, 90, 109};
    std::list<TunePosition> positions;
    for (int n = 0; n < count; n++) {
        TunePosition p;
        const int size = 2 + static_cast<int>(random() % 12);
        for (int i = 0; i + 1 < size; i++) {
            MoveFeatures m = candidate(codes[random() % 6]);
            for (int b : bits) {
                if (random() % 3 == 0) m.features.set(b);
            }
            p.candidates.push_back(m);
        }
        p.candidates.push_back(candidate(0xFFFFFF, {10, 65}));
        p.played = static_cast<int>(random() % size);
        positions.push_back(p);
    }
    return positions;
}

std::string captured_pass(MMTrainer& trainer) {
    testing::internal::CaptureStderr();
    trainer.run_pass();
    return testing::internal::GetCapturedStderr();
}

}  // namespace

TEST(ChoosePatterns, KeepsCodesCountedAtLeast5000TimesMostFrequentFirst) {
    std::list<TunePosition> positions(1);
    std::vector<MoveFeatures>& c = positions.front().candidates;
    c.insert(c.end(), 5000, candidate(0x300));
    c.insert(c.end(), 4999, candidate(0x100));
    c.insert(c.end(), 6000, candidate(0x400));
    positions.emplace_back();
    positions.back().candidates.insert(positions.back().candidates.end(), 5000, candidate(0x200));
    testing::internal::CaptureStderr();
    const std::vector<int64_t> chosen = choose_patterns(positions);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Good patterns: 3 (original: 4)\n");
    EXPECT_EQ(chosen, (std::vector<int64_t>{0x400, 0x200, 0x300}));  // ties by ascending code
}

TEST(MMTrainer, PassesMatchThePlainComputationWhateverTheThreads) {
    const std::list<TunePosition> positions = random_positions(700, 3);
    testing::internal::CaptureStderr();
    const std::vector<int64_t> chosen = choose_patterns(positions, 50);
    testing::internal::GetCapturedStderr();
    ASSERT_GE(chosen.size(), 6u);  // the pass code is chosen too

    ReferenceWeights reference;
    reference.codes.assign(chosen.size(), 1.0);
    for (int pass = 0; pass < 3; pass++) reference_pass(reference, positions, chosen);
    PriorWeights expected;
    for (int f = 0; f < move_feature_count; f++) {
        expected.feature_weights.push_back(static_cast<float>(reference.bits[f]));
    }
    for (std::size_t i = 0; i < chosen.size(); i++) {
        expected.set_pattern_weight(chosen[i], static_cast<float>(reference.codes[i]));
    }
    for (int threads : {1, 3}) {
        PriorWeights model;
        model.set_pattern_weight(0xAAAAAA, 7.0f);  // the trainer starts afresh
        MMTrainer trainer(model, positions, chosen, threads);
        for (int pass = 0; pass < 3; pass++) captured_pass(trainer);
        for (int f = 0; f < move_feature_count; f++) {
            EXPECT_EQ(model.feature_weights[f], expected.feature_weights[f]) << "bit " << f;
        }
        EXPECT_EQ(model.pattern_weights, expected.pattern_weights);
    }
}

// Three positions; code A is on both candidates of the first (and played),
// on one of three of the second, absent from the third.
TEST(MMTrainer, FirstPassLinesShowWinsAndShares) {
    const int32_t a = 0x111111, b = 0x222222;
    std::list<TunePosition> positions;
    positions.push_back({0, {candidate(a, {3}), candidate(a), candidate(0xFFFFFF, {10})}});
    positions.push_back({1, {candidate(b, {3}), candidate(a), candidate(b), candidate(0xFFFFFF, {10})}});
    positions.push_back({1, {candidate(b), candidate(0xFFFFFF, {10})}});
    PriorWeights model;
    MMTrainer trainer(model, positions, {a, b});
    const std::vector<std::string> lines = lines_of(captured_pass(trainer));
    ASSERT_EQ(lines.size(), 1u + 2u + 110u + 1u);
    EXPECT_EQ(lines[0], "Team gathering...9 done");
    // D = 1 + 2/3 + 1/4; W = 1 + 2.
    char expected[200];
    const double d = 1.0 + 2.0 / 3.0 + 1.0 / 4.0;
    std::snprintf(expected, sizeof expected, "PParm 0,     3 wins (out of 3), %f prob, %f -> %f", d / 3, 1.0,
                  3.0 / d);
    EXPECT_EQ(lines[1], expected);
    EXPECT_FLOAT_EQ(model.pattern_weight(a), 3.0f / d);
    // B is never played: one virtual win, a weight below 1.
    EXPECT_EQ(lines[2].substr(0, 19), "PParm 1,     1 wins");
    EXPECT_LT(model.pattern_weight(b), 1.0f);
    // A bit that no candidate has keeps its weight of 1.
    EXPECT_EQ(lines[3 + 50], "FParm 50,     1 wins (out of 3), 0.333333 prob, 1.000000 -> 1.000000");
    EXPECT_EQ(model.feature_weights[50], 1.0f);
    EXPECT_EQ(lines.back(), "Pass 1 done");
    EXPECT_EQ(lines_of(captured_pass(trainer)).back(), "Pass 2 done");
}

// Moves drawn in proportion to known strengths; code 0x777777 stays
// unchosen at weight 1, so the scale is fixed.
TEST(MMTrainer, RecoversTheStrengthsThatChoseTheMoves) {
    const int32_t codes[] = {0x111111, 0x222222, 0x333333, 0x777777};
    const double code_weight[] = {3.0, 0.5, 1.5, 1.0};
    const double bit_weight[] = {2.0, 0.25, 4.0};
    std::mt19937 random(11);
    std::list<TunePosition> positions;
    for (int n = 0; n < 6000; n++) {
        TunePosition p;
        std::vector<double> strengths;
        for (int i = 0; i < 10; i++) {
            const int k = static_cast<int>(random() % 4);
            MoveFeatures m = candidate(codes[k]);
            double s = code_weight[k];
            for (int b = 0; b < 3; b++) {
                if (random() % 10 < 3) {
                    m.features.set(b);
                    s *= bit_weight[b];
                }
            }
            p.candidates.push_back(m);
            strengths.push_back(s);
        }
        p.played = std::discrete_distribution<int>(strengths.begin(), strengths.end())(random);
        positions.push_back(p);
    }
    PriorWeights model;
    MMTrainer trainer(model, positions, {codes[0], codes[1], codes[2]}, 2);
    for (int pass = 0; pass < 40; pass++) captured_pass(trainer);
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(std::log(model.pattern_weight(codes[k])), std::log(code_weight[k]), 0.12) << "code " << k;
    }
    for (int b = 0; b < 3; b++) {
        EXPECT_NEAR(std::log(model.feature_weights[b]), std::log(bit_weight[b]), 0.12) << "bit " << b;
    }
    EXPECT_EQ(model.feature_weights[3], 1.0f);
}

TEST(WriteFparamFile, WritesFeatureWeightsCodesAndWeightsInBlocks) {
    ScratchDir dir;
    PriorWeights model;
    model.feature_weights.assign(move_feature_count, 1.0f);
    model.feature_weights[0] = 0.25f;
    model.feature_weights[1] = 1.5e-05f;
    model.feature_weights[2] = 1234567.0f;
    model.feature_weights[109] = 428.718f;
    model.set_pattern_weight(16777215, 5.7515f);
    model.set_pattern_weight(0xAAAAAA, 0.564767f);
    model.set_pattern_weight(0x123, 2.0f);  // not chosen: not written
    write_fparam_file("r_fparam1.txt", model, {16777215, 0xAAAAAA});
    std::string expected = "0.25\n1.5e-05\n1.23457e+06\n";
    for (int i = 3; i < 109; i++) expected += "1\n";
    expected += "428.718\n\n16777215,\n11184810,\n\n5.7515,\n0.564767,\n";
    EXPECT_EQ(read_file(dir.path + "/r_fparam1.txt"), expected);

    write_fparam_file("r_fparam2.txt", model, {});
    std::string bare = expected.substr(0, expected.find("\n\n") + 1) + "\n\n";
    EXPECT_EQ(read_file(dir.path + "/r_fparam2.txt"), bare);
}

TEST(MMTrainer, ResumesFromTheWeightsFileOfAPass) {
    ScratchDir dir;
    const std::list<TunePosition> positions = random_positions(700, 5);
    testing::internal::CaptureStderr();
    const std::vector<int64_t> chosen = choose_patterns(positions, 50);
    testing::internal::GetCapturedStderr();
    PriorWeights straight;
    MMTrainer uninterrupted(straight, positions, chosen);
    captured_pass(uninterrupted);
    write_fparam_file("r_fparam1.txt", straight, chosen);
    captured_pass(uninterrupted);

    PriorWeights saved;
    EXPECT_EQ(read_fparam_file("r_fparam1.txt", saved), chosen);
    PriorWeights resumed;
    MMTrainer continued(resumed, positions, chosen);
    continued.resume(saved, 1);
    EXPECT_NE(captured_pass(continued).find("Pass 2 done\n"), std::string::npos);
    // The file holds 6 significant digits.
    for (int f = 0; f < move_feature_count; f++) {
        EXPECT_NEAR(resumed.feature_weights[f], straight.feature_weights[f], 1e-4 * straight.feature_weights[f]);
    }
    for (int64_t code : chosen) {
        EXPECT_NEAR(resumed.pattern_weight(code), straight.pattern_weight(code), 1e-4 * straight.pattern_weight(code));
    }
}

TEST(ReadFparamFile, RejectsFilesOfAnotherShape) {
    ScratchDir dir;
    PriorWeights model;
    model.feature_weights.assign(move_feature_count, 1.0f);
    model.set_pattern_weight(0xAAAAAA, 0.5f);
    write_fparam_file("r_fparam1.txt", model, {0xAAAAAA});
    const std::string good = read_file(dir.path + "/r_fparam1.txt");
    const std::string cases[] = {
        good.substr(0, good.size() - 5),                    // a weight line missing
        "x" + good,                                         // not a number
        good.substr(0, good.find("\n\n") + 1) + "\n",       // one empty line only
    };
    for (const std::string& text : cases) {
        std::FILE* file = std::fopen("bad.txt", "w");
        std::fputs(text.c_str(), file);
        std::fclose(file);
        PriorWeights read;
        EXPECT_THROW(read_fparam_file("bad.txt", read), std::runtime_error) << text.substr(0, 20);
    }
    PriorWeights read;
    EXPECT_THROW(read_fparam_file("missing.txt", read), std::runtime_error);
}

TEST(RunMmTraining, UnreadableFileLeavesTheModelEmptyAndWritesNothing) {
    ScratchDir dir;
    PriorWeights model;
    testing::internal::CaptureStderr();
    EXPECT_THROW(
        {
            try {
                run_mm_training(model, dir.path + "/missing.sgf", 1);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Error opening file");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(model.feature_weights.empty());
    EXPECT_FALSE(dir.exists("r_fparam1.txt"));
}

// Nothing to learn from: the command fails instead of writing files of
// ones forever.
TEST(RunMmTraining, CollectionWithoutPositionsFails) {
    ScratchDir dir;
    PriorWeights model;
    testing::internal::CaptureStderr();
    try {
        run_mm_training(model, dir.write("empty.sgf", ""), 1);
        FAIL() << "returned";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No training positions");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Total games in file: 0\nGathering pass done.\n");
    EXPECT_FALSE(dir.exists("r_fparam1.txt"));
}
