#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/game.h"

class SgfReader;

// Largest game tree read; a larger one is refused with "SGF game tree over
// 10000 nodes". A line may take the whole tree, so every record the engine
// writes (at most Game::moves_per_point moves a point) loads again.
constexpr int max_sgf_nodes = 10000;
static_assert(Game::moves_per_point * 25 * 25 < max_sgf_nodes, "a game's record must fit the tree");

// One node of an SGF game tree: the position reached there, its children
// (the first continues the main line) and its properties.
//
// Loading raises std::runtime_error with one of the messages "SGF Game is
// not a Go game", "Board size not supported.", "SGF komi beyond the board's
// N points", "Illegal move", "Illegal SGF move", "SGF setup leaves a string
// without liberties", "SGF game tree over 10000 nodes", or one of the file
// reader's (sgf_collection.h). The tree is then
// left as far as it was filled; nodes never reached keep a fresh node's
// empty 25x25 position.
class SgfNode {
public:
    SgfNode();  // empty 25x25 board, komi 7.5, black to move
    SgfNode(const SgfNode& other) = default;
    SgfNode& operator=(const SgfNode& other) = default;
    // Moves take the subtree over, so growing a list of children never
    // copies the subtrees below them.
    SgfNode(SgfNode&& other) noexcept;
    SgfNode& operator=(SgfNode&& other) noexcept;

    // Game n (from 0) of the file.
    void load_file(const std::string& file_name, int n);
    // One game's text as split from a collection: parse, then positions.
    void load_string(const std::string& text);
    // Game n of the file with the root's position only; the other nodes keep
    // a fresh node's position. Enough for state_after_moves, and nothing past
    // the moves it replays can fail the load.
    void load_root(const std::string& file_name, int n);

    SgfNode& add_child(SgfNode node);
    void add_property(const std::string& ident, const std::string& value);
    // Works out every node's position: the parent's, then the node's move
    // when it is for the side to move there, then its KM, HA, setup and PL.
    void populate_states();
    void apply_move(int colour, int vertex);

    // Vertex of a point text on this node's board, -1 for a pass.
    int sgf_to_vertex(const std::string& text) const;
    // This node's move for the colour: a vertex, -1 for a pass, 0 for none.
    int node_move(int colour) const;

    const SgfNode* first_child() const;
    SgfNode* first_child();
    int mainline_length() const;
    // A game at this node's position after at most n moves: this node's
    // own moves, then those of the main line, each node's in file order and
    // each in the colour it gives; setup (AB, AW, AE) and PL act where they
    // stand, and setup starts the game's history afresh. When move n + 1
    // exists, its colour is to move. More moves than the game can hold raise
    // "SGF game longer than M moves".
    Game state_after_moves(int n) const;
    std::vector<int> mainline_moves() const;
    const SgfNode* last_mainline_node() const;

    // First value of the property, or nullptr.
    const std::string* property(const std::string& ident) const;
    // The colours and point texts of the node's B and W values, in file order.
    std::vector<std::pair<int, const std::string*>> moves_in_file_order() const;

    GamePosition position;
    std::vector<SgfNode> children;
    std::multimap<std::string, std::string> properties;

private:
    // "B" or "W" for each move value added, in file order, which the
    // property map keeps only within one identifier.
    std::string move_order_;

    void apply_properties(bool root);
    // Puts this node's AB, AW and AE points on the target; the side to move
    // stays. False when the node has none. A stone onto a stone, or a board
    // with a string without liberties, raises and leaves the target as it was.
    bool place_setup_stones(GamePosition& target) const;
    std::vector<int> setup_points(const std::string& ident, int size) const;
    // The colour that PL names, or empty_point.
    int player() const;
};

// Reads one game tree from the reader into the node.
void parse_sgf_tree(SgfReader& in, SgfNode& node);
