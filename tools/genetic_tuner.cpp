/*
 * Searches for playout pattern weights of low error with a genetic algorithm. The pool comes from
 * the checkpoint or from random genes, and entries without an error are measured first. Then each
 * slot in turn meets a child bred from two tournament winners, and the child can replace only that
 * slot's entry, not its parents. Rounds go on until the best error reaches 0, with a checkpoint at
 * regular intervals.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "board/diag.h"
#include "board/rng.h"
#include "playout/pattern_groups.h"
#include "playout/playout_patterns.h"
#include "tools/genetic_draws.h"
#include "tools/tuner_checkpoint.h"
#include "tools/tuning_pools.h"

namespace genetic {

// The result lies in 0 to steps - 1: a draw of 0x80000000 with 500 steps gives (32768 * 500) >> 16
// = 250. The product fits 32 bits for steps up to 65536.
uint32_t scaled_draw(uint32_t draw, uint32_t steps) { return ((draw >> 16) * steps) >> 16; }

float fresh_gene(Rng& rng) {
    const float x = 0.0001f * static_cast<float>(scaled_draw(rng.next(), 20000)) - 1.0f;
    return std::pow(10.0f, x);
}

int tournament(const std::vector<float>& errors, Rng& rng) {
    float smallest = no_error;
    int winner = 0;
    for (int i = 0; i < tournament_size; i++) {
        const int slot = static_cast<int>(scaled_draw(rng.next(), pool_size));
        if (errors[slot] < smallest) {
            smallest = errors[slot];
            winner = slot;
        }
    }
    return winner;
}

std::vector<float> breed(const std::vector<float>& father, const std::vector<float>& mother, Rng& rng) {
    std::vector<float> child(father.size());
    for (size_t i = 0; i < child.size(); i++) {
        // Zero comes up for top halves 0 to 3276, as 3276 * 20 = 65520 is still below 65536.
        if (scaled_draw(rng.next(), 20) == 0) {
            child[i] = fresh_gene(rng);
        } else {
            child[i] = scaled_draw(rng.next(), 2) == 0 ? father[i] : mother[i];
        }
    }
    return child;
}

}  // namespace genetic

namespace {

using Genes = std::vector<float>;
using namespace genetic;

// Children (or first measures) between two writes of the checkpoint.
constexpr int checkpoint_interval = 50;

void write_best_genes(const Genes& genes, float error) {
    char name[64];
    std::snprintf(name, sizeof name, "matcher_%f.txt", error);
    std::ofstream out(name);
    for (float gene : genes) out << gene << "\n";
    // Closing flushes the buffer, so the test below also catches a write that fails late.
    out.close();
    if (!out) diag_printf("Could not write %s\n", name);
}

}  // namespace

void TuningPools::genetic_tune(const ErrorMeasure& error) {
    diag_printf("Starting MSE: %f\n", tuning_mse());

    Rng& rng = global_rng();
    TunerCheckpoint state;
    if (state.load(tuner_checkpoint_file, pool_size, playout_group_count)) {
        diag_printf("Resuming from %s: %d of %d entries measured, generation %d, child %d\n", tuner_checkpoint_file,
                    state.measured, pool_size, state.generation, state.slot);
    } else {
        state.pool.assign(pool_size, Genes(playout_group_count));
        state.errors.assign(pool_size, no_error);
        diag_printf("Filling pool of %d entries...", pool_size);
        for (Genes& genes : state.pool) {
            for (float& gene : genes) gene = fresh_gene(rng);
        }
        diag_printf("done\n");
    }
    std::vector<Genes>& pool = state.pool;
    std::vector<float>& errors = state.errors;
    auto checkpoint = [&state] {
        if (!state.save(tuner_checkpoint_file)) diag_printf("Could not write %s\n", tuner_checkpoint_file);
    };
    float best = no_error;
    // Only measured entries count: load leaves the errors of the others at 0, which would pass for
    // a perfect best and end the search after one round.
    for (int j = 0; j < state.measured; j++) best = std::min(best, errors[j]);

    if (state.measured < pool_size) {
        diag_printf("Getting pool errors...\n");
        for (int j = state.measured; j < pool_size; j++) {
            errors[j] = error(pool[j]);
            if (errors[j] < best) best = errors[j];
            diag_printf("MSE: %f BMSE: %f Pool %d\n", errors[j], best, j);
            // Raised before the checkpoint, since save writes an error only for entries below
            // measured.
            state.measured = j + 1;
            if (state.measured % checkpoint_interval == 0 || state.measured == pool_size) checkpoint();
        }
    }

    do {
        for (int e = state.slot; e < pool_size; e++) {
            // Both draws see the pool as it is now, so a child accepted earlier in this round can
            // already be a parent, and both parents can be the same slot.
            const int father = tournament(errors, rng);
            const int mother = tournament(errors, rng);
            Genes child = breed(pool[father], pool[mother], rng);
            const float c = error(child);
            if (c < best) {
                best = c;
                pool[e] = child;
                errors[e] = c;
                write_best_genes(child, c);
            }
            // Read after a new best may have been stored, so such a child shows up as ELITE with
            // its own error as the old one.
            const float o = errors[e];
            const char* verdict;
            // An entry within 0.00001 of the best is kept even from a slightly better child: with
            // a best of 0.05, an entry at 0.050005 stays against a child at 0.050003.
            if (o - 0.00001f <= best) {
                verdict = "ELITE";
            } else if (o > c) {
                verdict = "Good";
                pool[e] = child;
                errors[e] = c;
            } else {
                verdict = "Bad";
            }
            diag_printf("E: %3d OMSE: %f NMSE: %f BMSE: %f father %3d mother %3d %s\n", e, o, c, best,
                        father, mother, verdict);
            const bool last = e + 1 == pool_size;
            // Moved on before the checkpoint, so that a resumed run starts with the next child
            // instead of repeating this one.
            state.slot = last ? 0 : e + 1;
            if (last) state.generation++;
            if (last || state.slot % checkpoint_interval == 0) checkpoint();
        }
        diag_printf("New generation : %d\n", state.generation);
    } while (best > 0.0f);
}

float playout_error(const TuningPools& pools, const std::vector<float>& genes) {
    // The genes reach the playouts only through this installation, so it must come before the
    // measurement; they stay installed afterwards.
    install_playout_patterns(new PlayoutPatterns(genes));
    return pools.tuning_mse();
}
