/*
 * Checks the genetic tuner from its single random draws up to whole runs. The helper tune runs
 * genetic_tune with a made-up error measure, counts the evaluations and turns the log into a
 * TuneRun, from which the tests replay the tuner's decisions. The measure is called for the slots
 * of the first pool and then for one child per slot in each pass, so a call counter inside it can
 * tell which phase is running. The tuner keeps its checkpoint and matcher files in the working
 * directory, so each run needs a ScratchDir, and a second run in the same folder resumes the
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "board/rng.h"
#include "playout/pattern_groups.h"
#include "tools/genetic_draws.h"
#include "tools/tuner_checkpoint.h"
#include "tools/tuning_pools.h"
#include "unit/tools/tune_test_util.h"

namespace {

// readdir gives the names in no set order, so callers should rely only on how many there are.
std::vector<std::string> matcher_files(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind("matcher_", 0) == 0) names.push_back(name);
    }
    closedir(dir);
    return names;
}

// One judged child: the slot it competes for, the slots of its parents, and the errors as printed,
// rounded to the digits of the log.
struct Report {
    int slot, father, mother;
    float old_error, new_error, best;
    std::string verdict;
};

struct TuneRun {
    std::vector<float> initial;  // errors of the first pool, by slot from first_measured
    // Stays 0 when the log has no pool line; a resumed run that still had entries to measure
    // starts higher, for example at 200.
    int first_measured = 0;
    std::vector<Report> children;
    int generations = 0;
    int evaluations = 0;
    std::string log;
};

// first_generation: the number of the first "New generation" line.
TuneRun tune(const TuningPools::ErrorMeasure& error, int first_generation = 1) {
    TuneRun run;
    TuningPools pools;
    testing::internal::CaptureStderr();
    pools.genetic_tune([&](const std::vector<float>& genes) {
        run.evaluations++;
        EXPECT_EQ(genes.size(), static_cast<size_t>(playout_group_count));
        return error(genes);
    });
    run.log = testing::internal::GetCapturedStderr();
    for (const std::string& line : lines_of(run.log)) {
        float m, b;
        int j;
        Report r;
        // Room for the seven characters that %7s may store and the closing zero; the longest
        // verdict expected is ELITE.
        char verdict[8];
        // sscanf returns the number of fields it filled, so only a complete line counts. A child's
        // line starts with "E:" and cannot match "MSE:", which keeps the two kinds apart.
        if (std::sscanf(line.c_str(), "MSE: %f BMSE: %f Pool %d", &m, &b, &j) == 3) {
            if (run.initial.empty()) run.first_measured = j;
            // Pool lines have to come in slot order without gaps, since initial is later indexed
            // by slot.
            EXPECT_EQ(j, run.first_measured + static_cast<int>(run.initial.size()));
            run.initial.push_back(m);
        } else if (std::sscanf(line.c_str(), "E: %d OMSE: %f NMSE: %f BMSE: %f father %d mother %d %7s", &r.slot,
                               &r.old_error, &r.new_error, &r.best, &r.father, &r.mother, verdict) == 7) {
            r.verdict = verdict;
            run.children.push_back(r);
        } else if (line.rfind("New generation : ", 0) == 0) {
            run.generations++;
            // Generation numbers must rise by one from the expected first one, which is 2 for a
            // run resumed in its second pass.
            EXPECT_EQ(line, "New generation : " + std::to_string(first_generation + run.generations - 1));
        }
    }
    return run;
}

float mean(const std::vector<float>& genes) {
    return std::accumulate(genes.begin(), genes.end(), 0.0f) / static_cast<float>(genes.size());
}

}  // namespace

TEST(GeneticDraws, ScaleTheTop16BitsOfADraw) {
    // The top 16 bits are multiplied by the range and divided by 65536, rounding down. 65535 * 500
    // / 65536 is just under 500 and gives 499, so the range itself is never reached; 3276 * 20 =
    // 65520 gives 0 and 3277 * 20 = 65540 gives 1.
    EXPECT_EQ(genetic::scaled_draw(0xFFFFFFFFu, 500), 499u);
    EXPECT_EQ(genetic::scaled_draw(3276u << 16, 20), 0u);  // the last mutation draw
    EXPECT_EQ(genetic::scaled_draw(3277u << 16, 20), 1u);
    EXPECT_EQ(genetic::scaled_draw(0x7FFFFFFFu, 2), 0u);   // top bit clear: the father
    EXPECT_EQ(genetic::scaled_draw(0x80000000u, 2), 1u);
    Rng rng(99);
    for (int i = 0; i < 100000; i++) {
        const float gene = genetic::fresh_gene(rng);
        ASSERT_GE(gene, 0.1f);
        ASSERT_LT(gene, 10.0f);
    }
}

TEST(GeneticDraws, TournamentTakesTheSmallestErrorAndTheFirstDrawnOfATie) {
    std::vector<float> errors(genetic::pool_size, 0.5f);
    // Two generators with the same seed: the copy foretells the slots that the tournament will
    // draw. This holds only while the tournament takes one draw per contestant and scales it by
    // the pool size.
    Rng rng(7), copy(7);
    int drawn[genetic::tournament_size];
    for (int& slot : drawn) slot = static_cast<int>(genetic::scaled_draw(copy.next(), genetic::pool_size));
    EXPECT_EQ(genetic::tournament(errors, rng), drawn[0]);  // all tied
    errors[drawn[2]] = 0.25f;
    // The first generator has moved on, so a fresh one with the same seed is needed to draw the
    // same contestants again.
    Rng again(7);
    EXPECT_EQ(genetic::tournament(errors, again), drawn[2]);
}

TEST(GeneticDraws, ChildGenesComeFromEitherParentOrMutateOneInTwenty) {
    const std::vector<float> father(playout_group_count, 2.0f), mother(playout_group_count, 3.0f);
    Rng rng(12345);
    std::map<float, int> counts;
    const int children = 4000;
    for (int i = 0; i < children; i++) {
        // The parents are constant, so a gene's value shows where it came from; any value other
        // than 2 or 3 is a mutation and is counted under 0.
        for (float gene : genetic::breed(father, mother, rng)) counts[gene == 2.0f || gene == 3.0f ? gene : 0.0f]++;
    }
    const double total = static_cast<double>(children) * playout_group_count;
    // A gene mutates when its draw scales to 0 in a range of 20, which top bits 0 to 3276 do: 3277
    // of 65536, or about 0.05.
    EXPECT_NEAR(counts[0.0f] / total, 3277.0 / 65536.0, 0.003);
    EXPECT_NEAR(counts[2.0f] / total, counts[3.0f] / total, 0.01);
}

TEST(GeneticTuner, JudgesEachChildAgainstItsSlotAndTheBest) {
    ScratchDir dir;
    global_rng().seed(2024);
    // Errors on a coarse grid, so that many slots tie with the best, falling
    // as the mean gene approaches 1; the third pass reaches 0 and ends the run.
    int calls = 0;
    const TuneRun run = tune([&](const std::vector<float>& genes) {
        // Calls 1 to 500 measure the pool and calls 501 to 1500 are two full passes, so the first
        // 0 falls on the first child of the third pass. That pass is still finished before the run
        // ends.
        if (++calls > 500 + 2 * 500) return 0.0f;
        // A mean gene of 1.37 gives 0.37 * 20 = 7.4, rounded to 7, so 0.35 + 0.05 = 0.40. The
        // added 0.05 keeps the error above 0, which would end the run early.
        return std::round(std::abs(mean(genes) - 1.0f) * 20.0f) / 20.0f + 0.05f;
    });
    ASSERT_EQ(run.initial.size(), 500u);
    EXPECT_EQ(run.generations, 3);  // the third pass reached 0
    EXPECT_EQ(run.evaluations, 500 + 3 * 500);
    EXPECT_NE(run.log.find("Filling pool of 500 entries...done\nGetting pool errors...\n"), std::string::npos);

    // Replay the decisions from the report lines.
    std::vector<float> errors = run.initial;
    float best = *std::min_element(errors.begin(), errors.end());
    int good = 0, bad = 0, elite = 0;
    for (const Report& r : run.children) {
        ASSERT_GE(r.father, 0);
        ASSERT_LT(r.mother, 500);
        // A child below the best takes its slot whatever the slot held. Its line is printed after
        // the update, so the old error and the best both show the child's own error.
        if (r.new_error < best) {
            best = r.new_error;
            errors[r.slot] = r.new_error;
            EXPECT_EQ(r.verdict, "ELITE");
            EXPECT_EQ(r.old_error, r.new_error);
            EXPECT_EQ(r.best, r.new_error);
            continue;
        }
        EXPECT_FLOAT_EQ(r.old_error, errors[r.slot]);
        EXPECT_FLOAT_EQ(r.best, best);
        // The child is not below the best here, so a slot level with the best keeps its genes,
        // even against an equal child. This test has to come before the comparison with the slot's
        // error, and its tolerance is far smaller than the grid step of 0.05.
        if (errors[r.slot] - 0.00001f <= best) {
            EXPECT_EQ(r.verdict, "ELITE");
            // Counts only slots that were protected; new bests left the loop body above although
            // they carry the same verdict.
            elite++;
        } else if (errors[r.slot] > r.new_error) {
            EXPECT_EQ(r.verdict, "Good");
            errors[r.slot] = r.new_error;
            good++;
        } else {
            EXPECT_EQ(r.verdict, "Bad");
            bad++;
        }
    }
    EXPECT_GT(good, 0);
    EXPECT_GT(bad, 0);
    EXPECT_GT(elite, 0);
}

TEST(GeneticTuner, WritesEachNewBestOfThePassesAsSixtyGenes) {
    ScratchDir dir;
    // Every child of the first pass sets a new best; the initial pool, whose
    // improvements write nothing, has errors from 2 down to 1.5.
    int calls = 0;
    const TuneRun run = tune([&](const std::vector<float>&) {
        calls++;
        if (calls <= 500) return 2.0f - calls * 0.001f;
        // Calls 501 and 502 give 0.75 and 0.5, and from call 503 on the error is 0. Only the first
        // 0 is below the best, so the later ones write no file.
        return calls <= 502 ? 1.0f - (calls - 500) * 0.25f : 0.0f;
    });
    EXPECT_EQ(run.generations, 1);
    const std::vector<std::string> files = matcher_files(dir.path);
    EXPECT_EQ(files.size(), 3u);  // 0.75, 0.5 and 0
    const std::vector<std::string> genes = lines_of(read_file(dir.path + "/matcher_0.500000.txt"));
    ASSERT_EQ(genes.size(), 60u);
    for (const std::string& gene : genes) {
        const float value = std::stof(gene);
        EXPECT_GE(value, 0.1f);
        EXPECT_LT(value, 10.0f);
    }
}

TEST(GeneticTuner, ABestOfZeroBeforeThePassesStillGivesOnePass) {
    ScratchDir dir;
    const TuneRun run = tune([](const std::vector<float>&) { return 0.0f; });
    EXPECT_EQ(run.generations, 1);
    // 500 for the pool and 500 for the one pass. No child can be below 0, and each slot is level
    // with the best, so all verdicts are ELITE and no matcher file appears.
    EXPECT_EQ(run.evaluations, 1000);
    for (const Report& r : run.children) EXPECT_EQ(r.verdict, "ELITE");
    EXPECT_TRUE(matcher_files(dir.path).empty());
}

// A run stopped by an error measure that throws at call stop_at, then a
// second run in the same folder: the second goes on from the checkpoint.
TEST(GeneticTuner, AStoppedRunGoesOnFromItsCheckpoint) {
    // A type of its own, unrelated to std::exception, shows that the tuner lets a foreign
    // exception through unchanged.
    struct Stop {};
    const auto error_of = [](const std::vector<float>& genes) {
        return std::round(std::abs(mean(genes) - 1.0f) * 100.0f) / 100.0f + 0.05f;
    };
    struct Case {
        // The call that throws is not measured: at 231 there are 230 errors, but the checkpoint
        // holds 200, so 300 entries and a pass of 500 remain. At 1170 the checkpoint has child 150
        // next, leaving 500 - 150 = 350.
        int stop_at;
        const char* resumed;  // the first line the second run reports
        int second_evaluations;
    };
    // Stopped in the first pool (200 measured at the last write), and in the
    // second pass (child 150 of generation 1 next).
    const Case cases[] = {
        {231, "Resuming from genetune_pool.txt: 200 of 500 entries measured, generation 0, child 0", 300 + 500},
        {500 + 500 + 170, "Resuming from genetune_pool.txt: 500 of 500 entries measured, generation 1, child 150",
         350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop_at);
        ScratchDir dir;
        int calls = 0;
        TuningPools pools;
        testing::internal::CaptureStderr();
        EXPECT_THROW(pools.genetic_tune([&](const std::vector<float>& genes) {
            if (++calls == c.stop_at) throw Stop();
            return error_of(genes);
        }),
                     Stop);
        // GoogleTest allows one stderr capture at a time, so this one must be closed before tune
        // opens its own.
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(dir.exists("genetune_pool.txt"));

        // The second run ends at the end of its first pass (error 0 there).
        int second_calls = 0;
        // The error turns 0 exactly at the last expected call, the child for slot 499, so the run
        // ends with that pass. The checkpoint counts generations from 0 and the log from 1, hence
        // 2 for a run resumed in generation 1.
        const TuneRun run = tune(
            [&](const std::vector<float>& genes) {
                return ++second_calls >= c.second_evaluations ? 0.0f : error_of(genes);
            },
            c.stop_at > 500 ? 2 : 1);
        EXPECT_EQ(run.log.find("Filling pool"), std::string::npos);
        EXPECT_NE(run.log.find(std::string(c.resumed) + "\n"), std::string::npos) << run.log.substr(0, 300);
        EXPECT_EQ(run.evaluations, c.second_evaluations);
        EXPECT_EQ(run.first_measured, c.stop_at > 500 ? 0 : 200);
        EXPECT_EQ(run.initial.size(), c.stop_at > 500 ? 0u : 300u);
        ASSERT_FALSE(run.children.empty());
        EXPECT_EQ(run.children.front().slot, c.stop_at > 500 ? 150 : 0);
        EXPECT_EQ(run.children.back().slot, 499);
    }
}

TEST(GeneticTuner, CheckpointKeepsThePoolExactlyAndRejectsAMalformedFile) {
    ScratchDir dir;
    Rng rng(7);
    TunerCheckpoint saved;
    saved.pool.assign(500, std::vector<float>(60));
    for (auto& genes : saved.pool) {
        for (float& gene : genes) gene = genetic::fresh_gene(rng);
    }
    saved.errors.assign(500, 0.0f);
    // Fractions that are not exact in binary; a checkpoint that wrote too few digits would fail
    // the exact comparison below.
    for (int i = 0; i < 500; i++) saved.errors[i] = 0.25f + static_cast<float>(i) / 7919.0f;
    saved.measured = 500;
    saved.generation = 12;
    saved.slot = 350;
    ASSERT_TRUE(saved.save("pool.txt"));
    TunerCheckpoint loaded;
    ASSERT_TRUE(loaded.load("pool.txt", 500, 60));
    EXPECT_EQ(loaded.pool, saved.pool);
    EXPECT_EQ(loaded.errors, saved.errors);
    EXPECT_EQ(loaded.generation, 12);
    EXPECT_EQ(loaded.slot, 350);

    const std::string text = read_file(dir.path + "/pool.txt");
    // In the second text the header is replaced: the first line's newline is at index 13, so the
    // search from 14 finds the end of the second line and the pool rows stay as saved. Slot 600
    // lies outside a pool of 500.
    const std::string broken[] = {
        text.substr(0, text.size() / 2),  // cut short
        "genetune pool\ngeneration 1 slot 600 measured 500\n" + text.substr(text.find('\n', 14) + 1),
        text + "0.5 1 2 3\n",  // fine: lines after the pool are ignored
    };
    EXPECT_FALSE(loaded.load(dir.write("a.txt", broken[0]), 500, 60));
    EXPECT_FALSE(loaded.load(dir.write("b.txt", broken[1]), 500, 60));
    EXPECT_TRUE(loaded.load(dir.write("c.txt", broken[2]), 500, 60));
    EXPECT_FALSE(loaded.load("pool.txt", 500, 61));  // another gene count
    EXPECT_FALSE(loaded.load("missing.txt", 500, 60));
}
