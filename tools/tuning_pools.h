#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/position.h"

class Game;
class OwnershipStats;
class PriorSource;
struct SearchMemory;
struct SearchSettings;

// Folders of the positions whose result is known, relative to the working
// directory: won, lost and drawn for the side to move at the end of the game
// each file holds. genesplit fills the first two; draw/ is made by hand.
constexpr int tuning_folder_count = 3;
extern const char* const tuning_folders[tuning_folder_count];  // "win/", "loss/", "draw/"
extern const float tuning_targets[tuning_folder_count];        // 1.0, 0.0, 0.5
// File numbers read from each folder: 1 to this.
constexpr int tuning_files_per_folder = 7000;
constexpr int playouts_per_tuning_position = 250;

// Path of file number n of a folder: "win/12.sgf".
std::string tuning_file_name(int folder, int number);

// (2 * (won / 250 - target)) squared, in single precision.
float win_share_error(int won, float target);

// What the splitter does with a position's win rate s for the side to move.
enum class SplitDecision { win, loss, skip, undecided };
SplitDecision split_decision(float s);

// The tuning positions and the tools that make and use them.
class TuningPools {
public:
    // The error measure runs its playouts on this many threads.
    explicit TuningPools(int threads = 1);

    // Appends the last main-line position of the first game of every
    // readable file of the three folders; prints the "Loaded" line.
    void load_tuning_positions();
    size_t size() const { return wins.size() + losses.size() + draws.size(); }

    // Squared error of 2 * (share of 250 playouts won by the side to move
    // - target), the playouts drawing from the calling thread's generator
    // and feeding ownership.
    static float position_error(const Position& pos, float target, OwnershipStats& ownership);
    // Mean position error over wins, losses and draws, in that order. Each
    // position's playouts draw from a stream seeded from one draw of the
    // caller's generator and the position's place, so the value does not
    // depend on the number of threads. NaN without positions.
    float tuning_mse() const;

    // genesplit: files each game of the collection into win/ or loss/ by the
    // win rate that score() gives for the side to move of positions near its
    // end. Raises "Error opening file" for an unreadable collection; returns
    // false, after a message on standard error, when win/ or loss/ cannot be
    // written.
    using ScoreSource = std::function<float(Game&)>;
    bool split_games_by_score(const std::string& file_name, const ScoreSource& score);

    // genetune on the loaded pools: evolves 500 vectors of 60 group factors
    // (pattern_groups.h) against error(), smaller being better, writing each
    // new best to "matcher_<error>.txt". Returns when an error of 0 is
    // reached, so in practice runs until the process is stopped. The pool is
    // kept in "genetune_pool.txt" every 50 children; a run that finds that
    // file goes on from it instead of drawing a new pool.
    using ErrorMeasure = std::function<float(const std::vector<float>& genes)>;
    void genetic_tune(const ErrorMeasure& error);

    std::vector<Position> wins;
    std::vector<Position> draws;
    std::vector<Position> losses;

private:
    int threads;
};

// The win rate of the search's first choice for the side to move.
float search_score(Game& game, const SearchSettings& settings, SearchMemory& memory,
                   PriorSource& priors);
// The tuning error of the playouts with the genes folded into the pattern
// table, which is installed for the engine.
float playout_error(const TuningPools& pools, const std::vector<float>& genes);
