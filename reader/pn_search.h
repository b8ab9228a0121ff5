#pragma once

#include <memory>
#include <string>
#include <utility>

#include "board/position.h"
#include "reader/expansion_scratch.h"
#include "reader/pn_node.h"

// The tactical reader over one position: proof-number searches of whether a
// string's owner can save it, each played out on a working copy.
class PNSearch {
public:
    explicit PNSearch(const GamePosition& position);
    ~PNSearch();

    // Reads every string of two or more stones not linked to one read before.
    void scan_groups();
    // The first-level search of the string with id vertex, with its lines.
    void prove_group(int vertex);
    // At most budget iterations on the string at vertex; the root's numbers.
    std::pair<int, int> nested_search(int vertex, int budget);

    // One iteration: select the most-proving leaf (its position is left in
    // work_position), expand it and back up; returns the leaf.
    PNNode* iterate(int vertex, int node_count);
    void set_root(std::unique_ptr<PNNode> node) { root = std::move(node); }
    // The moves that selection follows from node, each followed by a blank.
    std::string pv_string(const GamePosition& position, const PNNode* node) const;

    GamePosition root_position;
    GamePosition work_position;
    int target_colour = black;
    std::unique_ptr<PNNode> root;

private:
    ExpansionScratch scratch_;
};
