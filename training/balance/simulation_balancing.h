#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/position.h"
#include "playout/playout_patterns.h"
#include "training/playout_table_file.h"

// A training position and the value it should have: black's chance of
// winning.
struct BalancePosition {
    Position position;
    float target = 0.5f;
};

struct BalanceSettings {
    int value_playouts = 64;     // estimate the position's value
    int gradient_playouts = 64;  // estimate its gradient, from other playouts
    double step_size = 1.0;
    int threads = 1;
    uint32_t seed = 1;
};

// Fits the playout pattern weights by simulation balancing: moves the log
// weights so that the share of playouts black wins from each position comes
// nearer its target. The gradient of that share is estimated by the policy
// gradient, each weighted draw of a playout adding the derivative of the log
// probability of its choice; the factors of the policy stay fixed.
// The table it installs is the one every playout reads.
class SimulationBalancer {
public:
    SimulationBalancer(const std::vector<int32_t>& codes, const std::vector<double>& weights,
                       const BalanceSettings& settings);

    // Installs the table of the current weights.
    void install();

    // One step over the batch from the installed table: each position's
    // value from value_playouts, its gradient from gradient_playouts, the
    // log weights moved by step_size times the batch's mean of (target -
    // value) times gradient, then installed. The draws of the step depend on
    // the seed, the step number and each position's place in the batch only,
    // not on the threads. Returns the batch's mean squared (target - value).
    double step(const std::vector<const BalancePosition*>& batch, uint64_t step_number);

    // Mean squared (target - value) over the positions, each value from
    // playouts playouts of a stream fixed by the seed and its place.
    double balance_error(const std::vector<BalancePosition>& positions, int playouts) const;

    // The pair weights, each log weight held within the range a table's
    // float weights and roulette totals keep exact enough.
    std::vector<double> weights() const;

    std::vector<int32_t> codes;
    std::vector<double> log_weights;
    BalanceSettings settings;

private:
    PatternPairIndex index;
    std::vector<std::pair<double, double>> bounds;  // of each log weight
    PlayoutPatterns* installed = nullptr;  // the process-wide table, once installed
};

// The table source of the balancer's pairs, under the header lines.
PlayoutTableFile balanced_table_file(const std::vector<int32_t>& codes, const SimulationBalancer& balancer,
                                     const std::vector<std::string>& header);

// Black's share of the playouts (a jigo one half), the search's kind of
// playout (two passes, mercy stop), on the calling thread's generator.
double playout_value(const Position& start, int playouts);

// Runs job(i) for every i in [0, count) on that many threads, the calling
// one among them, each taking the next i.
void parallel_for(int threads, std::size_t count, const std::function<void(std::size_t)>& job);

// Seeds the calling thread's generator from the three numbers.
void seed_thread_rng(uint64_t a, uint64_t b, uint64_t c);
