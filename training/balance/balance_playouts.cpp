// Fits the playout pattern weights by simulation balancing to positions
// valued by long searches (gen_balance_targets), and writes the table source.
// Resumable: the weights and the step reached are kept in the checkpoint
// file after every evaluation, and a run that finds the file goes on from
// it.
//
// usage: balance_playouts [options] TABLE.cpp OUT.cpp TARGETS.txt...
// options: --steps N (400)  --batch B (256)  --value-playouts M (64)
//          --gradient-playouts N (64)  --step-size A (1.0)  --threads T (1)
//          --seed S (1)  --checkpoint FILE (OUT.cpp.checkpoint)
//          --holdout TARGETS.txt (repeatable)  --holdout-playouts P (256)
//          --eval-every K (20)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "training/balance/balance_targets.h"
#include "training/balance/simulation_balancing.h"
#include "training/playout_table_file.h"

namespace {

struct Options {
    std::string table_in;
    std::string table_out;
    std::string checkpoint;
    std::vector<std::string> targets;
    std::vector<std::string> holdout;
    int steps = 400;
    int batch = 256;
    int holdout_playouts = 256;
    int eval_every = 20;
    BalanceSettings balance;
    std::string command;
};

[[noreturn]] void usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [options] TABLE.cpp OUT.cpp TARGETS.txt...\n"
                 "options: --steps N --batch B --value-playouts M --gradient-playouts N --step-size A\n"
                 "         --threads T --seed S --checkpoint FILE --holdout TARGETS.txt\n"
                 "         --holdout-playouts P --eval-every K\n",
                 program);
    std::exit(1);
}

Options parse_options(int argc, char** argv) {
    Options o;
    o.command = "balance_playouts";
    for (int i = 1; i < argc; i++) o.command += std::string(" ") + argv[i];
    std::vector<std::string> files;
    const std::pair<const char*, int*> numbers[] = {{"--steps", &o.steps},
                                                    {"--batch", &o.batch},
                                                    {"--value-playouts", &o.balance.value_playouts},
                                                    {"--gradient-playouts", &o.balance.gradient_playouts},
                                                    {"--threads", &o.balance.threads},
                                                    {"--holdout-playouts", &o.holdout_playouts},
                                                    {"--eval-every", &o.eval_every}};
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        bool known = false;
        for (const auto& [name, value] : numbers) {
            if (arg == name && has_value) {
                *value = std::atoi(argv[++i]);
                known = true;
            }
        }
        if (!known && has_value && arg == "--step-size") {
            o.balance.step_size = std::atof(argv[++i]);
            known = true;
        } else if (!known && has_value && arg == "--seed") {
            o.balance.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            known = true;
        } else if (!known && has_value && arg == "--checkpoint") {
            o.checkpoint = argv[++i];
            known = true;
        } else if (!known && has_value && arg == "--holdout") {
            o.holdout.push_back(argv[++i]);
            known = true;
        }
        if (known) continue;
        if (arg.rfind("--", 0) == 0) {
            usage(argv[0]);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() < 3 || o.steps < 0 || o.batch < 1 || o.balance.value_playouts < 1 ||
        o.balance.gradient_playouts < 1 || o.balance.threads < 1 || o.eval_every < 1) {
        usage(argv[0]);
    }
    o.table_in = files[0];
    o.table_out = files[1];
    o.targets.assign(files.begin() + 2, files.end());
    if (o.checkpoint.empty()) o.checkpoint = o.table_out + ".checkpoint";
    return o;
}

std::vector<BalancePosition> load_positions(const std::vector<std::string>& files) {
    std::vector<BalancePosition> positions;
    int refused = 0;
    for (const BalanceTarget& t : read_targets(files)) {
        GamePosition pos;
        if (!replay_target(t, pos)) {
            refused++;
            continue;
        }
        positions.push_back({pos, t.black_value});
    }
    if (refused > 0) std::printf("%d positions with an illegal move left out\n", refused);
    return positions;
}

// The checkpoint: "step N", then one "CODE LOG_WEIGHT" line a pair.
bool save_checkpoint(const std::string& path, int step, const SimulationBalancer& balancer) {
    const std::string temporary = path + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr) return false;
    std::fprintf(out, "step %d\n", step);
    for (std::size_t k = 0; k < balancer.codes.size(); k++) {
        std::fprintf(out, "0x%05X %.17g\n", balancer.codes[k], balancer.log_weights[k]);
    }
    return std::fclose(out) == 0 && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The step reached, or -1 when there is no checkpoint for these codes.
int load_checkpoint(const std::string& path, SimulationBalancer& balancer) {
    std::ifstream in(path);
    std::string word;
    int step = -1;
    if (!(in >> word >> step) || word != "step") return -1;
    std::vector<double> log_weights;
    for (std::size_t k = 0; k < balancer.codes.size(); k++) {
        std::string code;
        double theta;
        if (!(in >> code >> theta) || std::stoi(code, nullptr, 16) != balancer.codes[k]) return -1;
        log_weights.push_back(theta);
    }
    balancer.log_weights = log_weights;
    return step;
}

bool write_table(const Options& o, const SimulationBalancer& balancer, int step, std::size_t positions) {
    const std::vector<std::string> header = {
        "Generated by training/balance/balance_playouts; do not edit. Command:", "  " + o.command,
        "Started from " + o.table_in + "; " + std::to_string(step) + " steps over " + std::to_string(positions) +
            " positions."};
    return write_playout_table(o.table_out, balanced_table_file(balancer.codes, balancer, header));
}

// The batch of a step: consecutive places of a shuffle of the positions,
// drawn anew for each pass over them.
class BatchOrder {
public:
    BatchOrder(std::size_t count, uint32_t seed) : count(count), seed(seed) {}

    std::vector<std::size_t> batch(int step, int size) {
        std::vector<std::size_t> out;
        for (int j = 0; j < size; j++) {
            const uint64_t place = static_cast<uint64_t>(step) * size + j;
            const uint64_t pass = place / count;
            if (pass != shuffled_pass) shuffle(pass);
            out.push_back(order[place % count]);
        }
        return out;
    }

private:
    void shuffle(uint64_t pass) {
        order.resize(count);
        for (std::size_t i = 0; i < count; i++) order[i] = i;
        std::mt19937_64 draw(seed * 0x9E3779B97F4A7C15ull + pass);
        std::shuffle(order.begin(), order.end(), draw);
        shuffled_pass = pass;
    }

    std::size_t count;
    uint64_t seed;
    uint64_t shuffled_pass = UINT64_MAX;
    std::vector<std::size_t> order;
};

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse_options(argc, argv);
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);

    PlayoutTableFile start;
    if (!read_playout_table(o.table_in, start)) return 1;
    std::vector<BalancePosition> positions;
    std::vector<BalancePosition> holdout;
    try {
        positions = load_positions(o.targets);
        holdout = load_positions(o.holdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (positions.empty()) {
        std::fprintf(stderr, "no training positions\n");
        return 1;
    }
    std::vector<int32_t> codes(start.codes.begin(), start.codes.end());
    SimulationBalancer balancer(codes, start.weights, o.balance);
    int step = std::max(0, load_checkpoint(o.checkpoint, balancer));
    std::printf("%zu training positions, %zu held out; %s at step %d of %d\n", positions.size(), holdout.size(),
                step > 0 ? "resuming" : "starting", step, o.steps);
    balancer.install();

    auto report_holdout = [&](int at) {
        if (holdout.empty()) return;
        std::printf("step %d: balance error %.5f on the held-out positions\n", at,
                    balancer.balance_error(holdout, o.holdout_playouts));
    };
    report_holdout(step);
    BatchOrder order(positions.size(), o.balance.seed);
    const auto t0 = std::chrono::steady_clock::now();
    const int first = step;
    for (; step < o.steps; step++) {
        std::vector<const BalancePosition*> batch;
        for (std::size_t i : order.batch(step, o.batch)) batch.push_back(&positions[i]);
        const double error = balancer.step(batch, static_cast<uint64_t>(step));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double per_step = seconds / (step + 1 - first);
        std::printf("step %d/%d: %lld positions done, batch error %.5f, %.1f s a step, %.0f min left\n", step + 1,
                    o.steps, static_cast<long long>(step + 1) * o.batch, error, per_step,
                    per_step * (o.steps - step - 1) / 60.0);
        if ((step + 1) % o.eval_every == 0 || step + 1 == o.steps) {
            report_holdout(step + 1);
            if (!save_checkpoint(o.checkpoint, step + 1, balancer)) {
                std::fprintf(stderr, "%s: cannot be written\n", o.checkpoint.c_str());
                return 1;
            }
            if (!write_table(o, balancer, step + 1, positions.size())) return 1;
        }
        std::fflush(stdout);
    }
    // A run with no step left writes the table it resumed with.
    if (step == first && !write_table(o, balancer, step, positions.size())) return 1;
    return 0;
}
