/*
 * Runs proof-number search on one string. nested_search sets a fresh root and target_colour, then
 * repeats iterate until the root is solved or the budget is spent; pv_string walks the resulting
 * tree along the children selection would pick.
 */
#include "reader/pn_search.h"

PNSearch::PNSearch(const GamePosition& position) : root_position(position) {}

PNSearch::~PNSearch() = default;

PNNode* PNSearch::iterate(int vertex, int node_count) {
    work_position = root_position;
    PNNode* leaf = root->select_most_proving(work_position, work_position.to_move == target_colour);
    leaf->expand(work_position, target_colour, vertex, node_count, scratch_);
    // work_position now stands at the leaf, so its side to move gives the leaf's kind. Selection
    // matches child numbers to the parent's, so the next iteration needs this backup.
    leaf->update_ancestors(work_position.to_move == target_colour);
    return leaf;
}

std::pair<int, int> PNSearch::nested_search(int vertex, int budget) {
    set_root(std::make_unique<PNNode>());
    target_colour = root_position.squares[vertex];
    root->evaluate(root_position, pass_move, target_colour, vertex, 0, scratch_.nested);
    for (int i = 0; i < budget && !root->is_solved(); i++) iterate(vertex, 0);
    return {root->proof, root->disproof};
}

std::string PNSearch::pv_string(const GamePosition& position, const PNNode* node) const {
    std::string text;
    bool or_node = position.to_move == target_colour;
    while (!node->children.empty()) {
        const PNNode* child = node->best_child(or_node);
        text += position.vertex_to_text(child->move);
        text += ' ';
        or_node = !or_node;
        if (!child->expanded) break;
        node = child;
    }
    return text;
}
