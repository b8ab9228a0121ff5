#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "board/game.h"
#include "playout/playout.h"
#include "search/prior_source.h"
#include "search/search_memory.h"
#include "search/search_settings.h"
#include "search/tree_node.h"

// Flags of think and best_move.
constexpr int avoid_pass_flag = 1;
constexpr int never_resign_flag = 2;

constexpr int max_tree_nodes = 10000000;

// The book is asked while fewer moves than this have been played.
constexpr int book_ply_limit = 30;

// The search of one decision on a game it does not own, with the memory the
// searches of that game share and the priors its owner chose.
class TreeSearch {
public:
    TreeSearch(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors);
    ~TreeSearch() = default;
    TreeSearch(const TreeSearch&) = delete;
    TreeSearch& operator=(const TreeSearch&) = delete;

    int think(int colour, int flags);
    void ponder();
    // Ponders until stop() reports true; ponder() stops at waiting input.
    void ponder_until(const std::function<bool()>& stop);
    // One simulation from the game's position, played on a copy in scratch.
    void simulate(GamePosition& scratch);
    Playout play_simulation(GamePosition& position, TreeNode& node);

    // Decision and reports.
    int best_move(int flags);
    bool early_exit_allowed();
    bool is_obvious_move();
    std::string principal_variation(Position& on, TreeNode& node);
    void print_stats(const Position& on, TreeNode& node);
    void print_analysis_line();

    Game* game;
    SearchSettings settings;
    SearchMemory& memory;
    NodeLease node_lease;  // outlives root, whose nodes are in the pool
    TreeNode root;
    std::atomic<int> node_count{0};
    std::atomic<bool> running{false};
    int max_playouts;
    float chosen_win_rate = 0.0f;
    PriorSource& priors;
    bool use_network;  // the priors are the network's
};

// The body of a search worker thread.
class UCTWorker {
public:
    explicit UCTWorker(TreeSearch* search) : search(search) {}
    void operator()();

    TreeSearch* search;
};

// Makes colour the side to move, keeping the hash's side key in step.
void set_side_to_move(Position& pos, int colour);
