#include "sgf/sgf_node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "board/zobrist.h"
#include "sgf/main_line.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_reader.h"

namespace {

const GamePosition& fresh_position() {
    static const GamePosition fresh = [] {
#ifdef __GLIBC__
        // Game trees and game histories take megabytes each and are freed
        // before the next game is read: serve them from the heap and keep
        // freed memory, instead of mapping fresh pages for every game.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
        GamePosition position;
        position.init(25, 7.5f);
        return position;
    }();
    return fresh;
}

[[noreturn]] void illegal_point() { throw std::runtime_error("Illegal SGF move"); }

// Column or row index of one point letter.
int letter_index(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 26;
    return static_cast<unsigned char>(c) - 97;
}

// Column x and row y (from the bottom) of the first two letters of text.
void point_xy(const std::string& text, std::size_t at, int size, int& x, int& y) {
    if (text.size() < at + 2) illegal_point();
    x = letter_index(text[at]);
    y = size - 1 - letter_index(text[at + 1]);
    if (x < 0 || x >= size || y < 0 || y >= size) illegal_point();
}

int text_to_vertex(const std::string& text, int size) {
    if (text.empty()) return pass_move;
    if (size <= 19 && text == "tt") return pass_move;
    int x, y;
    point_xy(text, 0, size, x, y);
    return (y + 1) * (size + 2) + x + 1;
}

// A decimal number at the start of text (leading white space allowed).
bool read_number(const std::string& text, double& value) {
    const char* start = text.c_str();
    char* end;
    value = std::strtod(start, &end);
    return end != start && std::isfinite(value);
}

void set_side_to_move(GamePosition& position, int colour) {
    if (position.to_move == colour) return;
    position.hash ^= black_to_move_key;
    position.to_move = colour;
}

// Lifts the stone on v, if any: its string goes and the rest of the string is
// put back. Every part of the string touches v, so each keeps a liberty.
void clear_point(GamePosition& position, int v) {
    const int colour = position.squares[v];
    if (colour != black && colour != white) return;
    std::vector<int> rest;
    position.for_each_stone(v, [&](int p) {
        if (p != v) rest.push_back(p);
    });
    position.remove_string(v);
    for (int p : rest) position.play_stone(colour, p);
}

// Whether every string of the squares, laid out as on the board, has an
// empty point beside it.
bool every_string_breathes(const uint8_t* squares, const Board& board) {
    std::vector<bool> seen(board.num_vertices, false);
    std::vector<int> string;
    for (int start = 0; start < board.num_vertices; start++) {
        const int colour = squares[start];
        if ((colour != black && colour != white) || seen[start]) continue;
        bool liberty = false;
        string.assign(1, start);
        seen[start] = true;
        for (std::size_t i = 0; i < string.size(); i++) {
            for (int d : board.dirs) {
                const int n = string[i] + d;
                if (squares[n] == empty_point) liberty = true;
                if (squares[n] == colour && !seen[n]) {
                    seen[n] = true;
                    string.push_back(n);
                }
            }
        }
        if (!liberty) return false;
    }
    return true;
}

}  // namespace

SgfNode::SgfNode() : position(fresh_position()) {}

SgfNode::SgfNode(SgfNode&& other) noexcept
    : position(std::move(other.position)),
      children(std::move(other.children)),
      properties(std::move(other.properties)),
      move_order_(std::move(other.move_order_)) {}

SgfNode& SgfNode::operator=(SgfNode&& other) noexcept {
    position = std::move(other.position);
    children = std::move(other.children);
    properties = std::move(other.properties);
    move_order_ = std::move(other.move_order_);
    return *this;
}

void SgfNode::load_file(const std::string& file_name, int n) {
    load_string(extract_sgf_game(file_name, n));
}

void SgfNode::load_string(const std::string& text) {
    SgfReader in(text);
    parse_sgf_tree(in, *this);
    populate_states();
}

void SgfNode::load_root(const std::string& file_name, int n) {
    const std::string text = extract_sgf_game(file_name, n);
    SgfReader in(text);
    parse_sgf_tree(in, *this);
    apply_properties(true);
}

SgfNode& SgfNode::add_child(SgfNode node) {
    children.push_back(std::move(node));
    return children.back();
}

void SgfNode::add_property(const std::string& ident, const std::string& value) {
    properties.emplace(ident, value);
    if (ident == "B" || ident == "W") move_order_ += ident;
}

const std::string* SgfNode::property(const std::string& ident) const {
    auto it = properties.find(ident);
    return it == properties.end() ? nullptr : &it->second;
}

std::vector<std::pair<int, const std::string*>> SgfNode::moves_in_file_order() const {
    std::vector<std::pair<int, const std::string*>> moves;
    decltype(properties)::const_iterator next[2] = {properties.lower_bound("B"), properties.lower_bound("W")};
    for (char ident : move_order_) {
        const int colour = ident == 'B' ? black : white;
        moves.emplace_back(colour, &next[colour]->second);
        ++next[colour];
    }
    return moves;
}

void SgfNode::populate_states() {
    apply_properties(true);
    // Depth first, each child with its whole subtree before the next, so the
    // main line is filled before any variation.
    std::vector<std::pair<SgfNode*, SgfNode*>> pending;
    auto push_children = [&](SgfNode* parent) {
        for (auto it = parent->children.rbegin(); it != parent->children.rend(); ++it) {
            pending.emplace_back(parent, &*it);
        }
    };
    push_children(this);
    while (!pending.empty()) {
        auto [parent, child] = pending.back();
        pending.pop_back();
        child->position = parent->position;
        int colour = parent->position.to_move;
        int move = child->node_move(colour);
        if (move != 0) child->apply_move(colour, move);
        child->apply_properties(false);
        push_children(child);
    }
}

void SgfNode::apply_properties(bool root) {
    const std::string* value = property("GM");
    if (value && *value != "1") throw std::runtime_error("SGF Game is not a Go game");

    if (root) {
        int size = 19;
        if ((value = property("SZ"))) {
            char* end;
            long n = std::strtol(value->c_str(), &end, 10);
            bool square = end != value->c_str();
            if (square && *end == ':') {
                // Columns:rows; only a square board is played.
                const char* rows = end + 1;
                square = std::strtol(rows, &end, 10) == n && end != rows;
            }
            if (!square || n < 2 || n > 25) throw std::runtime_error("Board size not supported.");
            size = static_cast<int>(n);
        }
        position.init(size, 7.5f);
    }

    if ((value = property("KM"))) {
        float komi;
        switch (read_komi(*value, position.size, komi)) {
        case KomiText::fits:
            position.komi = komi;
            break;
        case KomiText::beyond:
            throw std::runtime_error("SGF komi beyond the board's " +
                                     std::to_string(position.size * position.size) + " points");
        case KomiText::no_number:
            break;  // KM[], KM[?]: the komi stays
        }
    }
    double number;
    if ((value = property("HA")) && read_number(*value, number) && std::fabs(number) < 1e6) {
        position.handicap = static_cast<int>(number);
    }
    place_setup_stones(position);
    // After black stones alone, as after handicap stones, white moves first.
    if (root && position.stone_count[black] > 0 && position.stone_count[white] == 0) {
        set_side_to_move(position, white);
    }
    int player = this->player();
    if (player != empty_point) set_side_to_move(position, player);
}

bool SgfNode::place_setup_stones(GamePosition& target) const {
    const std::vector<int> points[3] = {setup_points("AB", target.size),
                                        setup_points("AW", target.size),
                                        setup_points("AE", target.size)};
    if (points[black].empty() && points[white].empty() && points[empty_point].empty()) {
        return false;
    }
    // The node's setup acts at once: the board it leaves is judged whole
    // before the target changes, so a refused setup leaves it as it was.
    uint8_t squares[max_vertices];
    std::copy(target.squares, target.squares + target.num_vertices, squares);
    for (int colour : {black, white}) {
        for (int v : points[colour]) {
            if (squares[v] != empty_point) throw std::runtime_error("Illegal move");
            squares[v] = static_cast<uint8_t>(colour);
        }
    }
    for (int v : points[empty_point]) squares[v] = empty_point;
    if (!every_string_breathes(squares, target)) {
        throw std::runtime_error("SGF setup leaves a string without liberties");
    }
    // Lifting stones first, every board on the way holds only stones of the
    // final one, so no stone placed takes a liberty that board needs.
    const int prisoners[2] = {target.prisoners[black], target.prisoners[white]};
    for (int v : points[empty_point]) clear_point(target, v);
    for (int colour : {black, white}) {
        for (int v : points[colour]) {
            if (squares[v] == colour) target.play_stone(colour, v);
        }
    }
    // Setup stones take no prisoners, leave no ko and end a run of passes;
    // the position starts the superko history afresh.
    target.prisoners[black] = prisoners[black];
    target.prisoners[white] = prisoners[white];
    target.passes = 0;
    target.ko_vertex = 0;
    target.compute_hash();
    target.ko_hash_history.restart(target.compute_ko_hash());
    return true;
}

std::vector<int> SgfNode::setup_points(const std::string& ident, int size) const {
    std::vector<int> points;
    auto range = properties.equal_range(ident);
    for (auto it = range.first; it != range.second; ++it) {
        const std::string& text = it->second;
        if (text.size() != 5 || text[2] != ':') {
            // AB[] and AB[tt] name no point.
            int v = text_to_vertex(text, size);
            if (v != pass_move) points.push_back(v);
            continue;
        }
        // A compressed rectangle of points, "aa:cc".
        int x1, y1, x2, y2;
        point_xy(text, 0, size, x1, y1);
        point_xy(text, 3, size, x2, y2);
        if (x1 > x2) std::swap(x1, x2);
        if (y1 < y2) std::swap(y1, y2);
        for (int y = y1; y >= y2; y--) {
            for (int x = x1; x <= x2; x++) points.push_back((y + 1) * (size + 2) + x + 1);
        }
    }
    return points;
}

int SgfNode::player() const {
    const std::string* value = property("PL");
    if (value && *value == "W") return white;
    if (value && *value == "B") return black;
    return empty_point;
}

void SgfNode::apply_move(int colour, int vertex) {
    if (vertex != pass_move && position.squares[vertex] != empty_point) {
        throw std::runtime_error("Illegal move");
    }
    position.play_move(colour, vertex);
    // The tree's positions share one ko-hash list along each line.
    position.ko_hash_history.share();
}

int SgfNode::sgf_to_vertex(const std::string& text) const {
    return text_to_vertex(text, position.size);
}

int SgfNode::node_move(int colour) const {
    const std::string* value = property(colour == black ? "B" : "W");
    return value ? sgf_to_vertex(*value) : 0;
}

const SgfNode* SgfNode::first_child() const {
    return children.empty() ? nullptr : &children.front();
}

SgfNode* SgfNode::first_child() {
    return children.empty() ? nullptr : &children.front();
}

int SgfNode::mainline_length() const {
    int length = 0;
    walk_main_line(*this, [&length](const MainLineStep<const SgfNode>&) {
        length++;
        return true;
    });
    return length;
}

Game SgfNode::state_after_moves(int n) const {
    Game game;
    static_cast<GamePosition&>(game) = position;
    game.restart_history();
    const int size = position.size;
    // Stored positions keep the side to move after their move, which tells
    // who played it; only the start position takes who begins.
    auto set_side = [&game](int colour) {
        set_side_to_move(game, colour);
        if (game.move_number == 0) set_side_to_move(game.history[0], colour);
    };
    int played = 0;
    // Plays the node's moves; false at move n + 1, which is left to play.
    auto play_moves = [&](const SgfNode& node) {
        for (const auto& [colour, text] : node.moves_in_file_order()) {
            if (played == n) {
                set_side(colour);
                return false;
            }
            int move = text_to_vertex(*text, size);
            if (move != pass_move && game.squares[move] != empty_point) {
                throw std::runtime_error("Illegal move");
            }
            set_side(colour);
            if (!game.play(colour, move)) {
                throw std::runtime_error("SGF game longer than " + std::to_string(game.max_moves()) + " moves");
            }
            played++;
        }
        return true;
    };
    auto follow_player = [&](const SgfNode& node) {
        int player = node.player();
        if (player != empty_point) set_side(player);
    };
    // The root's setup and PL are in its position already; its own moves
    // come before the main line's.
    if (!play_moves(*this)) return game;
    follow_player(*this);
    walk_main_line(*this, [&](const MainLineStep<const SgfNode>& step) {
        const SgfNode& node = step.next;
        if (!play_moves(node)) return false;
        // Setup starts the game afresh from the position it makes.
        if (node.place_setup_stones(game)) game.restart_history();
        follow_player(node);
        return true;
    });
    return game;
}

std::vector<int> SgfNode::mainline_moves() const {
    std::vector<int> moves;
    int expected = position.to_move;
    walk_main_line(*this, [&](const MainLineStep<const SgfNode>& step) {
        int move = step.next.node_move(expected);
        if (move != 0) moves.push_back(move);
        expected = 1 - expected;
        return true;
    });
    return moves;
}

const SgfNode* SgfNode::last_mainline_node() const {
    return &walk_main_line(*this, [](const MainLineStep<const SgfNode>& step) { return step.index < 1000; });
}
