/*
 * Tests NeuralNet from the position to the scored move list, through the synchronous
 * get_scored_moves in its symmetry modes and through request_evaluation, which hands its list to a
 * callback. Positions run through the real engine, and its counts of pending work are checked
 * along the way. The final tests cover the benchmark line, softmax and averaging on plain numbers.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <thread>

#include "board/game.h"
#include "tests/unit/network/net_fixture.h"

namespace {

constexpr SymmetryMode all_modes[] = {SymmetryMode::identity, SymmetryMode::random, SymmetryMode::average};

float score_sum(const ScoredMoveList& list) {
    return std::accumulate(list.begin(), list.end(), 0.0f,
                           [](float sum, const ScoredMove& m) { return sum + m.score; });
}

TEST(NeuralNet, SelfTestPassesOnTheEmptyBoard) {
    started_engine();
    Game game;
    game.init(19);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(NeuralNet::get()->self_test(game));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "OpenCL self-test: passed.\n");
}

TEST(NeuralNet, SmallBoardsGetNoMovesAndNoRequest) {
    NeuralNet* net = NeuralNet::get();
    for (int size : {9, 13}) {
        Position pos;
        pos.init(size, 7.5f);
        for (SymmetryMode mode : all_modes) EXPECT_TRUE(net->get_scored_moves(pos, mode).empty());
        bool done = false;
        // On these sizes the callback is dropped, not called with an empty list.
        net->request_evaluation(pos, [&done](const Position&, const ScoredMoveList&) { done = true; });
        EXPECT_FALSE(done);
        EXPECT_EQ(OpenCLEngine::get()->pending.load(), 0);
    }
}

TEST(NeuralNet, EveryModeScoresEachEmptyPointOnce) {
    started_engine();
    NeuralNet* net = NeuralNet::get();
    Position empty = position_with({}, {}, black);
    for (SymmetryMode mode : all_modes) {
        ScoredMoveList list = net->get_scored_moves(empty, mode);
        ASSERT_EQ(list.size(), 361u);
        // With no stones the list holds the whole softmax, so its scores add up to 1.
        EXPECT_NEAR(score_sum(list), 1.0f, 1e-4) << "mode " << static_cast<int>(mode);
        for (int i = 0; i < 361; i++) EXPECT_EQ(list[i].vertex, empty.vertex_of(i % 19, i / 19));
    }

    Position stones = edge_position();
    ScoredMoveList list = net->get_scored_moves(stones, SymmetryMode::identity);
    EXPECT_EQ(list.size(), static_cast<size_t>(stones.empty_count));
    // Points with stones are left out and the rest is not scaled up again, so the sum stays below
    // 1.
    EXPECT_LT(score_sum(list), 1.0f);
}

TEST(NeuralNet, AveragedModeIsTheMeanOfTheEightSymmetries) {
    started_engine();
    NeuralNet* net = NeuralNet::get();
    // No string in atari, so no ladder point is silenced.
    Position pos = position_with({"d4", "q16", "k10", "c3"}, {"d16", "q4", "c4"}, white);
    InputPlanes planes;
    NeuralNet::gather_input_planes(pos, planes);
    std::vector<float> sum(pos.empty_count, 0.0f);
    for (int s = 0; s < 8; s++) {
        ScoredMoveList list = net->evaluate_symmetry(pos, planes, s);
        // Adding by index works because the lists of one position hold the same vertices in the
        // same order.
        for (size_t i = 0; i < list.size(); i++) sum[i] += list[i].score;
    }
    ScoredMoveList mean = net->get_scored_moves(pos, SymmetryMode::average);
    ASSERT_EQ(mean.size(), sum.size());
    // 0.125 is one eighth; rounding may differ between the two ways of averaging, so the
    // comparison allows a few units in the last place.
    for (size_t i = 0; i < sum.size(); i++) EXPECT_FLOAT_EQ(mean[i].score, sum[i] * 0.125f);
}

// What the completion of one evaluation handed over, and the counts it saw.
struct CapturedExpansion {
    // Still read after the request returns, so the position handed over has to outlive the
    // callback; null means the callback did not run.
    const Position* position = nullptr;
    ScoredMoveList moves;
    int in_flight = -1;
    int pending = -1;
};

TEST(NeuralNet, LadderPointsAreSilencedOnlyInTheSynchronousList) {
    started_engine();
    NeuralNet* net = NeuralNet::get();
    Position pos = position_with({"d4"}, {"c4", "d3", "e5", "d5"}, black);
    const int e4 = at(pos, "e4");
    auto score_at = [e4](const ScoredMoveList& list) {
        for (const ScoredMove& m : list) {
            if (m.vertex == e4) return m.score;
        }
        // A missing e4 gives -1, so the comparison with 0 also proves that the point stays in the
        // list.
        return -1.0f;
    };
    for (SymmetryMode mode : all_modes) EXPECT_EQ(score_at(net->get_scored_moves(pos, mode)), 0.0f);

    CapturedExpansion captured;
    net->request_evaluation(pos, [&captured](const Position& evaluated, const ScoredMoveList& moves) {
        captured.position = &evaluated;
        captured.moves = moves;
        captured.in_flight = OpenCLEngine::get()->thread_data.get()->in_flight.load();
        captured.pending = OpenCLEngine::get()->pending.load();
    });
    ASSERT_NE(captured.position, nullptr);
    EXPECT_EQ(captured.position->hash, pos.hash);
    EXPECT_EQ(captured.moves.size(), static_cast<size_t>(pos.empty_count));
    EXPECT_GT(score_at(captured.moves), 0.0f);
    // The completion has given back the thread's count, not yet the engine's.
    EXPECT_EQ(captured.in_flight, 0);
    EXPECT_EQ(captured.pending, 1);
    EXPECT_EQ(OpenCLEngine::get()->pending.load(), 0);
}

TEST(NeuralNet, ThreadsEvaluatingAtOnceGetTheSingleThreadResults) {
    started_engine();
    NeuralNet* net = NeuralNet::get();
    std::vector<Position> positions = {edge_position(), position_with({}, {}, black),
                                       position_with({"d4", "q16"}, {"d16", "q4"}, white)};
    std::vector<ScoredMoveList> expected;
    for (const Position& pos : positions) expected.push_back(net->get_scored_moves(pos, SymmetryMode::identity));

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&, t]() {
            // The engine keeps data for each thread, which has to be set up before that thread
            // evaluates.
            OpenCLEngine::get()->init_thread();
            for (int round = 0; round < 3; round++) {
                // Threads start one position apart: in round 0 they take 0, 1, 2 and 0, so
                // different inputs can be in work at once.
                size_t k = (t + round) % positions.size();
                ScoredMoveList list = net->get_scored_moves(positions[k], SymmetryMode::identity);
                for (size_t i = 0; i < list.size(); i++) {
                    // Exact comparison: sharing the device must not change even the last bit.
                    if (list[i].score != expected[k][i].score || list[i].vertex != expected[k][i].vertex) {
                        mismatches++;
                    }
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(NeuralNet, BenchmarkLine) {
    testing::internal::CaptureStderr();
    // The argument is in hundredths of a second: 250 is 2.50 seconds, and 1000 / 2.5 gives 400.
    // For 0 the rate is that of one hundredth, 1000 / 0.01 = 100000, while the printed time stays
    // 0.00.
    print_benchmark_line(250);
    print_benchmark_line(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "1000 predictions in  2.50 seconds -> 400 p/s\n"
              "1000 predictions in  0.00 seconds -> 100000 p/s\n");
}

TEST(NeuralNet, SoftmaxAndAverage) {
    // out has three places, so softmax must use only the first three values; counting in the 100
    // would push their sum to almost 0.
    std::vector<float> values = {1.0f, 2.0f, 3.0f, 100.0f};
    std::vector<float> out(3);
    softmax(values, out);
    EXPECT_NEAR(out[0] + out[1] + out[2], 1.0f, 1e-6);
    EXPECT_NEAR(out[2] / out[1], std::exp(1.0f), 1e-5);
    // The scores are divided by 8 in place: 8 becomes 1 and 0.8 becomes 0.1.
    ScoredMoveList list = {{8.0f, 1}, {0.8f, 2}};
    average_over_symmetries(list.begin(), list.end());
    EXPECT_FLOAT_EQ(list[0].score, 1.0f);
    EXPECT_FLOAT_EQ(list[1].score, 0.1f);
}

}  // namespace
