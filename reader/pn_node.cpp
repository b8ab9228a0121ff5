#include "reader/pn_node.h"

#include <algorithm>
#include <utility>

#include "board/position.h"

PNNode::PNNode(PNNode* parent_node, int child_move) : parent(parent_node), move(child_move) {}

PNNode::PNNode(PNNode&& other) noexcept
    : parent(other.parent),
      children(std::move(other.children)),
      proof(other.proof),
      disproof(other.disproof),
      move(other.move),
      evaluated(other.evaluated),
      expanded(other.expanded) {}

// Frees the subtree level by level: a path can be thousands of nodes deep.
PNNode::~PNNode() {
    if (children.empty()) return;
    std::vector<std::vector<PNNode>> pending;
    pending.push_back(std::move(children));
    while (!pending.empty()) {
        std::vector<PNNode> level = std::move(pending.back());
        pending.pop_back();
        for (PNNode& node : level) {
            if (!node.children.empty()) pending.push_back(std::move(node.children));
        }
    }
}

// The first child whose number equals this node's. A tie at a saturated
// number prefers a child that is not already lost for the chooser, so that
// selection never descends into a solved subtree of an unsolved node.
const PNNode* PNNode::best_child(bool or_node) const {
    const PNNode* first = nullptr;
    for (const PNNode& child : children) {
        const bool equal = or_node ? child.proof == proof : child.disproof == disproof;
        if (!equal) continue;
        const bool lost = or_node ? child.disproof == 0 : child.proof == 0;
        if (!lost) return &child;
        if (!first) first = &child;
    }
    return first;
}

PNNode* PNNode::best_child(bool or_node) {
    return const_cast<PNNode*>(std::as_const(*this).best_child(or_node));
}

PNNode* PNNode::select_most_proving(GamePosition& position, bool or_node) {
    PNNode* node = this;
    while (node->expanded) {
        node = node->best_child(or_node);
        position.play_move(position.to_move, node->move);
        or_node = !or_node;
    }
    return node;
}

void PNNode::update_numbers(bool or_node) {
    if (!expanded) return;
    int smallest = pn_infinity;
    int sum = 0;
    for (const PNNode& child : children) {
        const int chosen = or_node ? child.proof : child.disproof;
        const int summed = or_node ? child.disproof : child.proof;
        smallest = std::min(smallest, chosen);
        sum = std::min(sum + summed, pn_infinity);
    }
    if (or_node) {
        set_numbers(smallest, sum);
    } else {
        set_numbers(sum, smallest);
    }
}

void PNNode::update_ancestors(bool or_node) {
    for (PNNode* node = this; node; node = node->parent) {
        node->update_numbers(or_node);
        or_node = !or_node;
    }
}
