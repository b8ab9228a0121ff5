#include <algorithm>
#include <bitset>

#include "board/position.h"
#include "reader/board_queries.h"
#include "reader/expansion_scratch.h"
#include "reader/nested_reader.h"
#include "reader/pn_node.h"

namespace {

void append_all(std::vector<int>& to, const std::vector<int>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

bool repeats_position(const GamePosition& position, int colour, int vertex) {
    const uint64_t hash = position.ko_hash_after(colour, vertex);
    return position.ko_hash_history.contains(hash);
}

}  // namespace

int PNNode::expand(const GamePosition& position, int colour, int target, int node_count,
                   ExpansionScratch& s) {
    // The target group with its liberties and their empty neighbours, and
    // the liberties of weak strings on either side next to it.
    group_stones(position, target, s.ids, s.group);
    with_empty_neighbours(position, s.group, s.near);
    with_empty_neighbours(position, s.near, s.candidates);
    weak_enemy_stones(position, s.group, s.weak_enemy);
    weak_enemy_stones(position, s.weak_enemy, s.weak_friend);
    with_empty_neighbours(position, s.weak_enemy, s.near);
    append_all(s.candidates, s.near);
    with_empty_neighbours(position, s.weak_friend, s.near);
    append_all(s.candidates, s.near);
    // Only empty points can be moves: drop the rest and the repeats before
    // sorting.
    std::bitset<max_vertices> listed;
    s.moves.clear();
    for (int v : s.candidates) {
        if (position.squares[v] != empty_point || listed[v]) continue;
        listed[v] = true;
        s.moves.push_back(v);
    }
    std::sort(s.moves.begin(), s.moves.end());
    const int side = position.to_move;
    s.moves.erase(std::remove_if(s.moves.begin(), s.moves.end(),
                                 [&](int v) {
                                     return position.is_suicide(v, side) ||
                                            repeats_position(position, side, v);
                                 }),
                  s.moves.end());
    if (s.moves.size() <= 2) s.moves.push_back(pass_move);

    children.reserve(s.moves.size());
    for (int v : s.moves) children.emplace_back(this, v);
    s.nested.forget();
    for (PNNode& child : children) child.evaluate(position, child.move, colour, target, node_count, s.nested);
    expanded = true;
    return static_cast<int>(children.size());
}

void PNNode::evaluate(const GamePosition& position, int child_move, int colour, int target,
                      int node_count, NestedReader& nested) {
    if (evaluated) return;
    evaluated = true;
    if (position.passes >= 2) return set_numbers(0, pn_infinity);
    if (position.squares[target] != colour) return set_numbers(pn_infinity, 0);
    const int id = position.string_id[target];
    if (child_move != pass_move && atari_string_touches(position, child_move, id)) {
        return set_numbers(pn_infinity, 0);
    }
    // The child's stone is assumed in the eye test as the mover's colour.
    const bool owner_moves = position.to_move == colour;
    const int eyes = owner_moves ? count_eye_liberties(position, child_move, id)
                                 : count_eye_liberties(position, -1, id, child_move);
    if (eyes == 2) return set_numbers(0, pn_infinity);
    if (node_count != 0) {
        const int budget = nested_budget(node_count);
        if (budget > 0) {
            const auto [nested_proof, nested_disproof] = nested.numbers(position, id, budget);
            return set_numbers(nested_proof, nested_disproof);
        }
    }
    set_numbers(2 - eyes, std::max<int>(1, position.string_libs[id]));
}
