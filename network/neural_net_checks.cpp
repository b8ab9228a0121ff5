/*
 * Checks the network's answers and measures its speed. Both methods go through get_scored_moves
 * without a cache, so each evaluation really runs on the engine.
 */
#include <cstdio>

#include "board/clock.h"
#include "board/diag.h"
#include "board/platform.h"
#include "network/neural_net.h"
#include "network/weights/self_test_windows.h"

bool NeuralNet::self_test(const Position& pos) {
    diag_printf("OpenCL self-test: ");
    NeuralNet::get();
    ScoredMoveList list = get_scored_moves(pos, SymmetryMode::identity);
    // Entry 72 is read below, and a board other than 19x19 gives an empty list, which fails here.
    bool passed = list.size() >= 73;
    if (passed) {
        // On an empty board the list index equals the board index: 60 is 3 * 19 + 3 and 72 is 3 *
        // 19 + 15. Stones on earlier points would shift both.
        const double d4 = list[60].score;
        const double q4 = list[72].score;
        passed = list[60].vertex == 88 && d4 > self_test_d4_low && d4 < self_test_d4_high &&
                 list[72].vertex == 100 && q4 > self_test_q4_low && q4 < self_test_q4_high;
    }
    diag_printf(passed ? "passed.\n" : "failed. Check your OpenCL drivers.\n");
    return passed;
}

// For 200 centiseconds it prints 2.00 seconds and 500 p/s.
void print_benchmark_line(int cs) {
    const double seconds = cs * 0.01;
    // Under one centisecond counts as one, so the rate stays finite.
    const int rate = static_cast<int>(100.0 / std::max(cs, 1) * 1000.0);
    diag_printf("%d predictions in %5.2f seconds -> %d p/s\n", 1000, seconds, rate);
}

void NeuralNet::benchmark(const Position& pos) {
    const uint32_t t0 = tick_count();
    for (int i = 0; i < 1000; i++) get_scored_moves(pos, SymmetryMode::random);
    print_benchmark_line(elapsed_cs(static_cast<int32_t>(t0), static_cast<int32_t>(tick_count())));
}
