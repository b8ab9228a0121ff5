#pragma once

#include <new>
#include <string>

#include "board/game.h"
#include "search/search_settings.h"
#include "search/transposition_table.h"
#include "search/tree_node.h"

// Vertex of a move text such as "d4" on a board of the given size.
inline int vertex_at(int size, const std::string& text) {
    int column = text[0] - 'a';
    if (text[0] > 'i') column--;
    int row = std::stoi(text.substr(1));
    return row * (size + 2) + column + 1;
}

// Appends a child with the given statistics at the end of parent's list.
inline TreeNode* add_child(TreeNode& parent, int move, float prior, int visits = 0,
                           double value_sum = 0.0) {
    TreeNode::ChildStorage storage = parent.child_storage(1);
    TreeNode* child = new (storage.nodes) TreeNode(move, prior, 15, parent.pool, storage.counters(0));
    child->counters().visits = visits;
    child->counters().black_value_sum = value_sum;
    TreeNode* last = parent.child();
    if (last == nullptr) {
        parent.first_child = child;
    } else {
        while (last->sibling() != nullptr) last = last->sibling();
        last->next_sibling = child;
    }
    return child;
}

// The engine's settings without options: every hardware thread, no
// playout limit.
inline SearchSettings default_settings() {
    SearchSettings settings;
    settings.threads = default_search_threads();
    return settings;
}

// The default settings with the given threads and playout limit.
inline SearchSettings test_settings(int threads, int playouts) {
    SearchSettings settings = default_settings();
    settings.threads = threads;
    settings.playouts = playouts;
    return settings;
}

inline Game new_game(int size, float komi = 7.5f) {
    Game game;
    game.init(size);
    game.set_komi(komi);
    return game;
}

// Leaves the statistics in hash's slot as a node that stored them after its
// backup and was then freed leaves them.
inline void seed_slot(TranspositionTable& table, uint64_t hash, int visits, double value_sum) {
    TreeNode node(1, 0.0f, 15);
    node.counters().visits = visits;
    node.counters().black_value_sum = value_sum;
    table.store_after_backup(hash, node);
}
