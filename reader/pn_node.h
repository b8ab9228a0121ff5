#pragma once

#include <cstdint>
#include <vector>

#include "board/board.h"

class GamePosition;
class NestedReader;
struct ExpansionScratch;

// The largest proof or disproof number; sums saturate at it.
constexpr int pn_infinity = 10000000;

// A node of a proof-number tree. The target's owner is the prover: proof 0
// means the target survives, disproof 0 that it is captured. A node is an
// OR node when the target's owner is to move there; the kind is not stored,
// callers pass it.
class PNNode {
public:
    PNNode() = default;
    PNNode(PNNode* parent, int move);
    PNNode(PNNode&& other) noexcept;
    PNNode(const PNNode&) = delete;
    PNNode& operator=(const PNNode&) = delete;
    ~PNNode();

    bool is_solved() const { return proof == 0 || disproof == 0; }
    const PNNode* best_child(bool or_node) const;
    PNNode* best_child(bool or_node);
    PNNode* select_most_proving(GamePosition& position, bool or_node);
    void update_numbers(bool or_node);
    void update_ancestors(bool or_node);

    // Creates and evaluates the children of this leaf in the position
    // reached at it; returns how many were created.
    int expand(const GamePosition& position, int colour, int target, int node_count,
               ExpansionScratch& scratch);
    // Gives a new node its numbers from the parent's position and its move.
    void evaluate(const GamePosition& position, int move, int colour, int target, int node_count,
                  NestedReader& nested);

    PNNode* parent = nullptr;
    std::vector<PNNode> children;
    int32_t proof = 1;
    int32_t disproof = 1;
    int32_t move = pass_move;
    bool evaluated = false;
    bool expanded = false;

private:
    void set_numbers(int new_proof, int new_disproof) {
        proof = new_proof;
        disproof = new_disproof;
    }
};
