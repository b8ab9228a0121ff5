#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <unistd.h>

#include "playout/pattern_code.h"
#include "playout/playout_patterns.h"
#include "training/balance/balance_targets.h"
#include "training/balance/simulation_balancing.h"
#include "training/playout_table_file.h"

namespace {

// A 5x5 position, komi 0.5, black to move, whose playouts black wins far
// more often when the one pair of the table, a black stone on the edge with
// an empty point inside and beside it, weighs much: 0.48 at e^-3, 0.86 at
// e^3.
const char* const edge_position = "0 5 0.5 0.5 0 d4 c5 a2 e5";
constexpr int32_t edge_code = 0x089BF;

struct Case {
    const char* name;
    double start_log_weight;
    float target;
    int direction;  // of the log weight's move
};

class SimulationBalancerTest : public ::testing::TestWithParam<Case> {
protected:
    static void TearDownTestSuite() { install_playout_patterns(new PlayoutPatterns()); }
};

TEST_P(SimulationBalancerTest, MovesTheWeightTowardTheTargetAndLowersTheError) {
    const Case& c = GetParam();
    BalanceTarget target;
    ASSERT_TRUE(parse_target(edge_position, target));
    BalancePosition p;
    GamePosition pos;
    ASSERT_TRUE(replay_target(target, pos));
    p.position = pos;
    p.target = c.target;

    BalanceSettings settings;
    settings.threads = 2;
    settings.step_size = 100.0;
    settings.seed = 7;
    SimulationBalancer balancer({edge_code}, {std::exp(c.start_log_weight)}, settings);
    balancer.install();
    const std::vector<BalancePosition> positions{p};
    const double before = balancer.balance_error(positions, 1000);
    const std::vector<const BalancePosition*> batch(16, &positions[0]);
    for (int step = 0; step < 30; step++) balancer.step(batch, step);
    const double after = balancer.balance_error(positions, 1000);

    EXPECT_GT(c.direction * (balancer.log_weights[0] - c.start_log_weight), 0.5);
    EXPECT_LT(after, 0.5 * before);
}

INSTANTIATE_TEST_SUITE_P(EdgePair, SimulationBalancerTest,
                         ::testing::Values(Case{"up", 0.0, 0.86f, 1}, Case{"down", 2.0, 0.48f, -1}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(SimulationBalancer, StepsRepeatWhateverTheThreads) {
    GamePosition pos;
    BalanceTarget target;
    ASSERT_TRUE(parse_target(edge_position, target));
    ASSERT_TRUE(replay_target(target, pos));
    const std::vector<BalancePosition> positions{{pos, 0.7f}, {pos, 0.2f}, {pos, 0.9f}};
    std::vector<const BalancePosition*> batch;
    for (const BalancePosition& p : positions) batch.push_back(&p);
    std::vector<double> results[2];
    for (int threads : {1, 3}) {
        BalanceSettings settings;
        settings.threads = threads;
        SimulationBalancer balancer({edge_code, 0x0AAAA}, {1.0, 0.5}, settings);
        balancer.install();
        for (int step = 0; step < 3; step++) balancer.step(batch, step);
        results[threads == 3] = balancer.log_weights;
    }
    EXPECT_EQ(results[0], results[1]);
    install_playout_patterns(new PlayoutPatterns());
}

// Started from the compiled-in pairs, the balancer installs the compiled-in
// table, and what it writes keeps the table's form: distinct canonical codes
// with at most one atari flag, on bit 16, and positive weights.
TEST(SimulationBalancer, InstallsAndWritesTablesOfTheCompiledInForm) {
    std::vector<int32_t> codes(playout_pattern_codes, playout_pattern_codes + playout_pattern_count);
    std::vector<double> weights(playout_pattern_weights, playout_pattern_weights + playout_pattern_count);
    SimulationBalancer balancer(codes, weights, BalanceSettings());
    PlayoutPatterns compiled;
    balancer.install();
    const PlayoutPatterns* installed = PlayoutPatterns::instance();
    for (int c = 0; c < 2; c++) {
        for (int x = 0; x < playout_pattern_space; x += 7) {
            ASSERT_FLOAT_EQ(installed->weights[c][x], compiled.weights[c][x]) << c << " " << x;
        }
    }

    balancer.log_weights[3] = 40.0;   // beyond what a float holds
    balancer.log_weights[5] = -40.0;  // below what a roulette can tell from 0
    PlayoutTableFile table = balanced_table_file(codes, balancer, {"a test"});
    char name[] = "/tmp/balanced_table_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(write_playout_table(name, table));
    PlayoutTableFile read;
    ASSERT_TRUE(read_playout_table(name, read));
    std::remove(name);
    ASSERT_EQ(read.codes.size(), codes.size());
    std::set<int> seen;
    for (std::size_t i = 0; i < read.codes.size(); i++) {
        const int code = read.codes[i];
        EXPECT_EQ(canonical_3x3(code), code);
        EXPECT_TRUE(seen.insert(code).second);
        EXPECT_EQ(code >> 16 & ~1, 0) << std::hex << code;
        EXPECT_GT(read.weights[i], 0.0);
        EXPECT_TRUE(std::isfinite(read.weights[i]));
    }
    EXPECT_NEAR(read.weights[0], playout_pattern_weights[0], 1e-6 * playout_pattern_weights[0]);
    install_playout_patterns(new PlayoutPatterns());
}

TEST(BalanceTargets, LinesReadBackAsWritten) {
    BalanceTarget t;
    t.index = 12;
    t.size = 9;
    t.komi = 6.5f;
    t.black_value = 0.3125f;
    t.visits = 20001;
    Board board;
    board.reset(9);
    t.moves = {board.text_to_vertex("e5"), pass_move, board.text_to_vertex("j9")};
    const std::string line = format_target(t);
    EXPECT_EQ(line, "12 9 6.5 0.3125 20001 e5 pass j9");
    BalanceTarget back;
    ASSERT_TRUE(parse_target(line, back));
    EXPECT_EQ(back.moves, t.moves);
    EXPECT_EQ(back.index, 12);
    EXPECT_FLOAT_EQ(back.black_value, 0.3125f);

    for (const char* bad : {"# a comment", "", "1 9 7.5 1.5 10 e5", "1 9 7.5 0.5 10 z5", "1 9 7.5"}) {
        EXPECT_FALSE(parse_target(bad, back)) << bad;
    }
}

}  // namespace
