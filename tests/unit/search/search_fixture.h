#pragma once

#include <string>

#include "board/game.h"
#include "frontend/config.h"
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
    TreeNode* child = new TreeNode(move, prior, 15);
    child->visits = visits;
    child->black_value_sum = value_sum;
    TreeNode* last = parent.child();
    if (last == nullptr) {
        parent.first_child = child;
    } else {
        while (last->sibling() != nullptr) last = last->sibling();
        last->next_sibling = child;
    }
    return child;
}

// Search settings for one test, restored afterwards.
class SearchSettings {
public:
    SearchSettings(int threads, int playouts)
        : threads_(opt_threads), playouts_(opt_playouts), ponder_(opt_ponder) {
        opt_threads = threads;
        opt_playouts = playouts;
    }
    ~SearchSettings() {
        opt_threads = threads_;
        opt_playouts = playouts_;
        opt_ponder = ponder_;
    }

private:
    int threads_;
    int playouts_;
    bool ponder_;
};

inline Game new_game(int size, float komi = 7.5f) {
    Game game;
    game.init(size);
    game.set_komi(komi);
    return game;
}
