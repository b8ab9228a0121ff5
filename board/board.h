#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "board/fixed_list.h"

// Vertices index a padded (N+2) x (N+2) grid whose outer ring is the border.
constexpr int max_vertices = 729;  // 27 x 27, a 25x25 board
constexpr int no_string = 729;     // string id of points without a stone
constexpr int pass_move = -1;
constexpr int resign_move = -2;

constexpr int black = 0;
constexpr int white = 1;
constexpr int empty_point = 2;
constexpr int off_board = 3;

// Bit of neighbour_counts set exactly when all four neighbours are stones of
// the indexed colour or border.
constexpr int eye_mask[2] = {4, 64};

// Whether value is among the first count entries of list: the few points
// or string ids that a scan of neighbours collects.
inline bool contains(const int* list, int count, int value) {
    for (int i = 0; i < count; i++) {
        if (list[i] == value) return true;
    }
    return false;
}

// min_enemy_liberties when no string of the asked colour touches the vertex.
constexpr int no_enemy_string = 100;

class Board {
public:
    // Stones, strings and captures.
    void reset(int size);
    int place_stone(int colour, int vertex);
    // place_stone for a point whose four neighbours are all opponent stones
    // or border.
    int place_stone_in_eye(int colour, int vertex);
    void merge_strings(int keep, int absorb);
    int remove_string(int stone);
    void add_to_neighbours(int vertex, int colour);
    void remove_from_neighbours(int vertex, int colour);
    std::pair<int, int> vertex_to_xy(int vertex) const;

    // Rule queries.
    bool is_suicide(int vertex, int colour) const;
    bool is_self_atari(int colour, int vertex) const;
    bool is_plainly_safe(int colour, int vertex) const;
    int min_enemy_liberties(int colour, int vertex) const;
    int atari_liberty(int stone) const;
    void collect_two_liberties(int stone, int* libs, int& count) const;
    void collect_three_liberties(int stone, int* libs, int& count) const;
    std::pair<int, int> liberties_after_move(int colour, int vertex) const;
    bool caught_in_ladder(int colour, int vertex, int depth) const;
    bool is_eye(int colour, int vertex) const;
    bool not_own_eye(int vertex) const;
    int capture_size(int colour, int vertex) const;
    std::vector<int> adjacent_strings(int vertex) const;
    // The distinct string ids of the stones next to vertex, in dirs order;
    // returns their count.
    int neighbour_strings(int vertex, int ids[4]) const;
    // Size of colour's string in atari next to vertex that a safe play at its
    // liberty saves; 0 when there is none.
    int saved_atari_size(int colour, int vertex) const;

    // Area scoring and maps.
    float quick_score(float komi) const;
    float tromp_taylor_score(float komi) const;
    std::vector<bool> reach_map(int colour) const;
    std::vector<int> bouzy_map(int erosions) const;
    void print_influence(std::vector<int> map) const;
    std::string influence_text(const std::vector<int>& map) const;

    // Text.
    std::string vertex_to_text(int vertex) const;
    // The point of a lower-case vertex text such as "d4"; 0 for a malformed
    // text or a point off this board.
    int text_to_vertex(const std::string& text) const;
    void print(int marked) const;
    std::string diagram_text(int marked) const;
    std::string stones_text() const;
    std::string string_text(int vertex) const;

    // Neighbour-count helpers: black, white and empty neighbours of v.
    int black_neighbours(int v) const { return neighbour_counts[v] & 15; }
    int white_neighbours(int v) const { return (neighbour_counts[v] >> 4) & 15; }
    int colour_neighbours(int colour, int v) const {
        return (neighbour_counts[v] >> (4 * colour)) & 15;
    }
    int empty_neighbours(int v) const { return (neighbour_counts[v] >> 8) & 15; }
    int libs_at(int v) const { return string_libs[string_id[v]]; }

    // Calls visit(p) for every stone p of the string at stone, in list order
    // from stone on.
    template <typename Visit>
    void for_each_stone(int stone, Visit visit) const {
        int p = stone;
        do {
            visit(p);
            p = next_stone[p];
        } while (p != stone);
    }
    // The same walk, stopped at the first stone for which found(p) is true;
    // returns whether there was one.
    template <typename Found>
    bool any_stone(int stone, Found found) const {
        int p = stone;
        do {
            if (found(p)) return true;
            p = next_stone[p];
        } while (p != stone);
        return false;
    }

    // Joins the string at vertex with a friendly neighbour's, the smaller
    // into the larger.
    void join_with(int vertex, int neighbour) {
        const int own = string_id[vertex];
        const int other = string_id[neighbour];
        if (own == other) return;
        if (string_size[own] >= string_size[other]) {
            merge_strings(own, other);
        } else {
            merge_strings(other, own);
        }
    }
    // Takes a newly filled vertex out of the empty list.
    void take_empty(int vertex) {
        const int last = empty_points[--empty_count];
        const int slot = empty_index[vertex];
        empty_points[slot] = last;
        empty_index[last] = slot;
    }
    int vertex_of(int x, int y) const { return (y + 1) * (size + 2) + x + 1; }

    uint8_t squares[max_vertices];
    uint16_t next_stone[max_vertices + 1];
    uint16_t string_id[max_vertices + 1];
    uint16_t string_libs[max_vertices + 1];
    uint16_t string_size[max_vertices + 1];
    uint16_t neighbour_counts[max_vertices];
    int32_t dirs[4];
    int32_t extra_dirs[8];
    int32_t prisoners[2];
    int32_t stone_count[2];
    FixedList<int32_t, 64> pending_captures;
    uint16_t empty_points[max_vertices];
    uint16_t empty_index[max_vertices];
    int32_t empty_count;
    int32_t to_move;
    int32_t num_vertices;
    int32_t size;
};

// Star point test for point index y*N + x on a board of size N.
bool is_star_point(int size, int index);
