/*
 * Holds the positions that playout weights are judged on and measures how well playouts predict
 * their results. Loading takes the last main-line position of each numbered file into the pool of
 * its folder's target. tuning_mse then shares the positions among threads, compares each one's
 * share of won playouts with its target and returns the mean squared error.
 */
#include "tools/tuning_pools.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>

#include "board/diag.h"
#include "board/rng.h"
#include "playout/ownership.h"
#include "playout/playout.h"
#include "sgf/sgf_node.h"

// The folders and the targets below go by the same index; the game splitter relies on 0 being win
// and 1 being loss.
const char* const tuning_folders[tuning_folder_count] = {"win/", "loss/", "draw/"};
const float tuning_targets[tuning_folder_count] = {1.0f, 0.0f, 0.5f};

std::string tuning_file_name(int folder, int number) {
    return tuning_folders[folder] + std::to_string(number) + ".sgf";
}

TuningPools::TuningPools(int threads) : threads(std::max(1, threads)) {}

void TuningPools::load_tuning_positions() {
    for (int folder = 0; folder < tuning_folder_count; folder++) {
        const float target = tuning_targets[folder];
        std::vector<Position>& pool = target > 0.75f ? wins : target < 0.25f ? losses : draws;
        // Gaps in the numbers are normal, since the splitter names a file after its game: when
        // game 3 goes to win/, loss/ gets no 3.sgf.
        for (int number = 1; number <= tuning_files_per_folder; number++) {
            try {
                SgfNode node;
                node.load_file(tuning_file_name(folder, number), 0);
                if (node.mainline_length() >= 1) pool.push_back(node.last_mainline_node()->position);
            } catch (const std::exception&) {
                // a missing or unreadable file is passed over
            }
        }
    }
    wins.shrink_to_fit();
    losses.shrink_to_fit();
    draws.shrink_to_fit();
    diag_printf("Loaded %d winning, %d losing positions, %d drawn\n", static_cast<int>(wins.size()),
                static_cast<int>(losses.size()), static_cast<int>(draws.size()));
}

float TuningPools::position_error(const Position& pos, float target, OwnershipStats& ownership) {
    const int colour = pos.to_move;
    int won = 0;
    for (int i = 0; i < playouts_per_tuning_position; i++) {
        Position work = pos;
        Playout playout;
        playout.run(work, true, false, ownership);
        // The sign is turned for white so that a positive value is a win for the side to move; a
        // score of 0 counts as no win.
        const float v = colour == white ? -playout.normalized_score : playout.normalized_score;
        if (v > 0.0f) won++;
    }
    return win_share_error(won, target);
}

// Doubling the difference puts the error between 0 and 4: half the playouts won gives 0 against
// target 0.5 and 1 against target 1, and all won gives 4 against target 0.
float win_share_error(int won, float target) {
    // A quotient, not won * 0.004f: 250 wins must give a share of exactly 1.
    const float w = static_cast<float>(won) / static_cast<float>(playouts_per_tuning_position);
    const float d = 2.0f * (w - target);
    return d * d;
}

float TuningPools::tuning_mse() const {
    struct Entry {
        const Position* pos;
        float target;
    };
    std::vector<Entry> entries;
    entries.reserve(size());
    for (const Position& p : wins) entries.push_back({&p, 1.0f});
    for (const Position& p : losses) entries.push_back({&p, 0.0f});
    for (const Position& p : draws) entries.push_back({&p, 0.5f});

    OwnershipStats ownership;
    const uint32_t base = global_rng().next();
    std::vector<float> errors(entries.size());
    auto measure = [&](size_t first, size_t step) {
        for (size_t i = first; i < entries.size(); i += step) {
            // The seed depends on the entry and not on the worker that takes it. The multiplier is
            // odd, so different indices give different seeds.
            global_rng().seed(static_cast<int32_t>(base ^ (static_cast<uint32_t>(i) * 0x9E3779B9u)));
            errors[i] = position_error(*entries[i].pos, entries[i].target, ownership);
        }
    };
    const size_t workers = std::min<size_t>(static_cast<size_t>(threads), std::max<size_t>(1, entries.size()));
    // Copied after base is drawn: the caller's generator moves on by one number, so the next call
    // gets a new base, but the seeding in measure does not reach it.
    const Rng caller = global_rng();
    std::vector<std::thread> pool;
    // Workers take every workers-th entry, with the calling thread as number 0: of three, worker 1
    // takes 1, 4, 7 and so on.
    for (size_t t = 1; t < workers; t++) pool.emplace_back(measure, t, workers);
    measure(0, workers);
    for (std::thread& thread : pool) thread.join();
    global_rng() = caller;

    float sum = 0.0f;
    for (float e : errors) sum += e;
    return sum / static_cast<float>(entries.size());
}
