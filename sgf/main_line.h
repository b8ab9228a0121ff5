#pragma once

#include "board/position.h"
#include "sgf/sgf_node.h"

// One step along a game tree's main line: from a node to its first child.
// Node is SgfNode or const SgfNode.
template <typename Node>
struct MainLineStep {
    Node& node;
    Node& next;
    int index;  // 0 for the step from the root

    // The next node's move for the side to move at node: a vertex, -1 for a
    // pass, 0 for none. Raises "Illegal SGF move" for a point off the board.
    int move() const { return next.node_move(node.position.to_move); }
};

// Calls step(MainLineStep) for each node of the main line that has a child,
// from the root on, while step returns true. Returns the node the walk
// stopped at: the last node of the line, or the one whose step said stop.
template <typename Node, typename Step>
Node& walk_main_line(Node& root, Step step) {
    Node* node = &root;
    for (int index = 0; Node* next = node->first_child(); index++) {
        if (!step(MainLineStep<Node>{*node, *next, index})) break;
        node = next;
    }
    return *node;
}

// Calls visit(position, move, index) with the position before each move of
// the main line and the move played there by its side to move, while visit
// returns true; the walk also stops at a node without a move for that side.
// Returns the node it stopped at.
template <typename Visit>
const SgfNode& walk_main_line_moves(const SgfNode& root, Visit visit) {
    return walk_main_line(root, [&](const MainLineStep<const SgfNode>& step) {
        const int move = step.move();
        return move != 0 && visit(step.node.position, move, step.index);
    });
}
