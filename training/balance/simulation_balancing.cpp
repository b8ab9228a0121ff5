#include "training/balance/simulation_balancing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "board/rng.h"
#include "playout/ownership.h"
#include "playout/playout.h"
#include "playout/playout_policy.h"

namespace {

// Log weights stay where a float weight and its roulette totals stay exact
// enough.
constexpr double min_log_weight = -12.0;
constexpr double max_log_weight = 8.0;

uint64_t splitmix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

double outcome(const Playout& playout) {
    if (playout.normalized_score > 0.0f) return 1.0;
    return playout.normalized_score == 0.0f ? 0.5 : 0.0;
}

// The policy gradient of black's value at one position: the mean over the
// playouts of (outcome - baseline) times the sum, over every weighted draw,
// of the derivative of the log probability of the entry chosen, divided by
// the mean number of draws a playout (so that long and short playouts move
// the weights alike).
class GradientEstimate {
public:
    GradientEstimate(const PatternPairIndex& index, std::size_t pairs)
        : index(index), psi(pairs, 0.0), touched(pairs, 0), gradient(pairs, 0.0) {}

    void run(const Position& start, int playouts, double baseline) {
        std::fill(gradient.begin(), gradient.end(), 0.0);
        OwnershipStats ownership;
        std::size_t draws = 0;
        for (int i = 0; i < playouts; i++) {
            log.clear();
            Position pos = start;
            Playout playout;
            playout.run_logged(pos, ownership, log);
            draws += add_draws();
            const double advantage = outcome(playout) - baseline;
            for (int k : used) {
                gradient[k] += advantage * psi[k];
                psi[k] = 0.0;
                touched[k] = 0;
            }
            used.clear();
        }
        const double moves = std::max(1.0, static_cast<double>(draws) / playouts);
        for (double& g : gradient) g /= playouts * moves;
    }

    std::vector<double>& result() { return gradient; }

private:
    // Adds the draws of one playout to psi; returns how many counted.
    std::size_t add_draws() {
        std::size_t counted = 0;
        for (const DrawLog::Draw& draw : log.draws) {
            if (draw.chosen < 0) continue;
            const DrawLog::Entry* entries = &log.entries[draw.first];
            double total = 0.0;
            for (uint32_t e = 0; e < draw.count; e++) total += entries[e].weight;
            if (!(total > 0.0)) continue;
            counted++;
            for (uint32_t e = 0; e < draw.count; e++) {
                add(draw.colour, entries[e].code, -entries[e].weight / total);
            }
            add(draw.colour, entries[draw.chosen].code, 1.0);
        }
        return counted;
    }

    void add(int colour, int code, double amount) {
        if (code < 0) return;
        const int k = index.pair(colour, code);
        if (k < 0) return;
        if (!touched[k]) {
            touched[k] = 1;
            used.push_back(k);
        }
        psi[k] += amount;
    }

    const PatternPairIndex& index;
    DrawLog log;
    std::vector<double> psi;
    std::vector<char> touched;
    std::vector<int> used;
    std::vector<double> gradient;
};

}  // namespace

void parallel_for(int threads, std::size_t count, const std::function<void(std::size_t)>& job) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) job(i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; t++) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
}

void seed_thread_rng(uint64_t a, uint64_t b, uint64_t c) {
    const uint64_t mixed = splitmix(splitmix(splitmix(a) ^ b) ^ c);
    global_rng().seed(static_cast<int32_t>(static_cast<uint32_t>(mixed)));
}

double playout_value(const Position& start, int playouts) {
    OwnershipStats ownership;
    double wins = 0.0;
    for (int i = 0; i < playouts; i++) {
        Position pos = start;
        Playout playout;
        playout.run(pos, false, true, ownership);
        wins += outcome(playout);
    }
    return playouts > 0 ? wins / playouts : 0.5;
}

SimulationBalancer::SimulationBalancer(const std::vector<int32_t>& codes, const std::vector<double>& weights,
                                       const BalanceSettings& settings)
    : codes(codes), settings(settings), index(codes) {
    // The tactical roulette leaves out a contact point that weighs less
    // than the policy's least weight, a step the gradient cannot see: each
    // pair stays on the side of it where it starts.
    const double threshold = std::log(static_cast<double>(default_playout_factors.tactical_min_weight));
    for (double w : weights) {
        const double theta = std::clamp(std::log(w), min_log_weight, max_log_weight);
        log_weights.push_back(theta);
        if (theta < threshold) {
            bounds.push_back({min_log_weight, threshold - 1e-3});
        } else {
            bounds.push_back({threshold, max_log_weight});
        }
    }
}

std::vector<double> SimulationBalancer::weights() const {
    std::vector<double> out;
    for (double theta : log_weights) out.push_back(std::exp(std::clamp(theta, min_log_weight, max_log_weight)));
    return out;
}

PlayoutTableFile balanced_table_file(const std::vector<int32_t>& codes, const SimulationBalancer& balancer,
                                     const std::vector<std::string>& header) {
    PlayoutTableFile table;
    table.header = header;
    table.codes.assign(codes.begin(), codes.end());
    table.weights = balancer.weights();
    return table;
}

void SimulationBalancer::install() {
    std::vector<float> pair_weights;
    for (double w : weights()) pair_weights.push_back(static_cast<float>(w));
    if (installed == PlayoutPatterns::instance()) {
        installed->assign(index, pair_weights);
    } else {
        installed = new PlayoutPatterns(index, pair_weights);
        install_playout_patterns(installed);
    }
}

double SimulationBalancer::step(const std::vector<const BalancePosition*>& batch, uint64_t step_number) {
    const std::size_t pairs = codes.size();
    std::vector<std::vector<double>> deltas(batch.size());
    std::vector<double> errors(batch.size());
    parallel_for(settings.threads, batch.size(), [&](std::size_t i) {
        GradientEstimate estimate(index, pairs);
        seed_thread_rng(settings.seed, step_number, i);
        const BalancePosition& p = *batch[i];
        const double value = playout_value(p.position, settings.value_playouts);
        estimate.run(p.position, settings.gradient_playouts, value);
        const double miss = p.target - value;
        errors[i] = miss * miss;
        deltas[i] = std::move(estimate.result());
        for (double& d : deltas[i]) d *= miss;
    });
    double error = 0.0;
    std::vector<double> total(pairs, 0.0);
    for (std::size_t i = 0; i < batch.size(); i++) {
        error += errors[i];
        for (std::size_t k = 0; k < pairs; k++) total[k] += deltas[i][k];
    }
    if (batch.empty()) return 0.0;
    for (std::size_t k = 0; k < pairs; k++) {
        log_weights[k] = std::clamp(log_weights[k] + settings.step_size * total[k] / batch.size(), bounds[k].first,
                                    bounds[k].second);
    }
    install();
    return error / batch.size();
}

double SimulationBalancer::balance_error(const std::vector<BalancePosition>& positions, int playouts) const {
    std::vector<double> errors(positions.size());
    parallel_for(settings.threads, positions.size(), [&](std::size_t i) {
        seed_thread_rng(settings.seed, 0xBA1A, i);
        const double miss = positions[i].target - playout_value(positions[i].position, playouts);
        errors[i] = miss * miss;
    });
    double sum = 0.0;
    for (double e : errors) sum += e;
    return positions.empty() ? 0.0 : sum / positions.size();
}
