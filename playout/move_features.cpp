#include "playout/move_features.h"

#include <algorithm>
#include <cstdlib>

#include "playout/ownership.h"

namespace {

// The 12 points within distance 2 of v, in code order.
constexpr int point_x[12] = {0, -1, 0, 1, -2, -1, 1, 2, -1, 0, 1, 0};
constexpr int point_y[12] = {-2, -1, -1, -1, 0, 0, 0, 0, 1, 1, 1, 2};

struct Symmetries {
    int perm[8][12];  // perm[s][i]: the point read into slot i under s
    Symmetries() {
        for (int s = 0; s < 8; s++) {
            for (int i = 0; i < 12; i++) {
                int x = point_x[i], y = point_y[i];
                if (s & 1) x = -x;
                if (s & 2) y = -y;
                if (s & 4) std::swap(x, y);
                for (int j = 0; j < 12; j++) {
                    if (point_x[j] == x && point_y[j] == y) perm[s][i] = j;
                }
            }
        }
    }
};

const Symmetries& symmetries() {
    static const Symmetries table;
    return table;
}

// Lower bound as float, upper bound as double.
bool in_bucket(float value, double lower, double upper) {
    return value >= static_cast<float>(lower) && static_cast<double>(value) < upper;
}

int move_distance(const Board& board, int a, int b) {
    auto pa = board.vertex_to_xy(a);
    auto pb = board.vertex_to_xy(b);
    int dx = std::abs(pa.first - pb.first);
    int dy = std::abs(pa.second - pb.second);
    return dx + dy + std::max(dx, dy);
}

int common_strings(const Board& board, int a, int b) {
    int first[4], second[4];
    const int n1 = board.neighbour_strings(a, first);
    const int n2 = board.neighbour_strings(b, second);
    int common = 0;
    for (int i = 0; i < n1; i++) {
        for (int j = 0; j < n2; j++) common += first[i] == second[j];
    }
    return common;
}

constexpr double own_bounds[11] = {-0.01, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.01};
constexpr double crit_bounds[8] = {-0.01, 0.03, 0.07, 0.11, 0.15, 0.2, 0.25, 0.51};

// First bit of each feature group, in the order of the bits. A share group
// has three bits: the mover owns the point mostly, about half, little.
enum FeatureBit : int {
    owner_bucket = 0,               // 10: the mover's share of the point, by tenths
    criticality_bucket = 10,        // 7: the point's criticality
    saved_size = 17,                // 4: size 1, 2, 3, 4 or more of the own string in atari the move saves
    saved_empty_neighbours = 21,    // 4: a saving move with 0 to 3 empty neighbours
    saved_share = 25,               // 3: a saving move
    two_empty_own_liberties = 28,   // 6: two empty neighbours, own neighbour strings' fewest liberties 2 to 6, more
    three_empty_own_liberties = 34, // 6: the same with three empty neighbours
    short_own_liberties_low = 40,   // 1: own fewest liberties 1 to 6 where the mover owns little
    capture_size = 41,              // 4: size 1, 2, 3, 4 or more of the string in atari the move captures
    capture_share = 45,             // 3: a capture
    self_atari = 48,                // 1
    ko_enemy_liberties = 49,        // 2: a ko on the board, enemy fewest liberties 2 or 3
    enemy_liberties = 51,           // 6: enemy neighbour strings' fewest liberties 2 to 6, more
    liberty_race = 57,              // 5: enemy against own fewest liberties: e > m + 1, m + 1, m, m - 1, less
    enemy_share = 62,               // 3: next to an enemy string
    first_pass = 65,                // 1: a pass after a move
    second_pass = 66,               // 1: a pass after a pass
    edge_distance_bit = 67,         // 6: 0 to 4 lines from the edge, more
    in_territory = 73,              // 1
    in_moyo = 74,                   // 1
    last_move_distance = 75,        // 16: distance 2 to 16 from the last move, more
    previous_move_distance = 91,    // 16: the same from the move before
    ladder = 107,                   // 1: a saving move that runs into a ladder
    common_string = 108,            // 2: one, or more, strings next to both this and the last move
};

}  // namespace

int edge_distance(int size, int x, int y) {
    return std::min(std::min(x, size - 1 - x), std::min(y, size - 1 - y));
}

int canonical_pattern_code(const Board& board, int vertex, bool swapped) {
    const int w = board.size + 2;
    int values[12];
    for (int i = 0; i < 12; i++) {
        const int dx = point_x[i], dy = point_y[i];
        if (std::abs(dx) == 2 || std::abs(dy) == 2) {
            const int between = vertex + dx / 2 + (dy / 2) * w;
            if (board.squares[between] == off_board) {
                values[i] = off_board;
                continue;
            }
        }
        values[i] = board.squares[vertex + dx + dy * w];
    }
    if (swapped) {
        for (int& value : values) {
            if (value < 2) value = 1 - value;
        }
    }
    const Symmetries& sym = symmetries();
    int best = 0xFFFFFF;
    for (int s = 0; s < 8; s++) {
        int code = 0;
        for (int i = 0; i < 12; i++) code = (code << 2) | values[sym.perm[s][i]];
        best = std::min(best, code);
    }
    return best;
}

void MoveFeatures::extract(const Position& pos, const OwnershipStats& ownership,
                           const std::vector<int32_t>& territory, const std::vector<int32_t>& moyo,
                           int vertex) {
    features.reset();
    const bool pass = vertex < 0;
    const int c = pos.to_move;

    const float own = pass ? -1.0f : ownership.owner_fraction(c, vertex);
    const float crit = pass ? 0.0f : ownership.criticality(vertex);
    const int s = pass ? -1 : pos.saved_atari_size(c, vertex);
    const int k = pass ? -1 : pos.empty_neighbours(vertex);
    int m = pass ? -1 : pos.min_enemy_liberties(1 - c, vertex);
    if (m == no_enemy_string) m = 0;
    const int cap = pass ? -1 : pos.capture_size(c, vertex);
    int e = pass ? -1 : pos.min_enemy_liberties(c, vertex);
    if (e == no_enemy_string) e = 0;
    const bool high = own >= 0.6f;
    const bool mid = own > 0.4f && own < 0.6f;
    const bool low = own <= 0.4f;
    int d = -1;
    if (!pass) {
        auto xy = pos.vertex_to_xy(vertex);
        d = edge_distance(pos.size, xy.first, xy.second);
    }
    const int d1 = (!pass && pos.last_move > 0) ? move_distance(pos, pos.last_move, vertex) : -1;
    const int d2 = (!pass && pos.prev_move > 0) ? move_distance(pos, pos.prev_move, vertex) : -1;

    auto set_share = [&](int first) {
        if (high) features.set(first);
        if (mid) features.set(first + 1);
        if (low) features.set(first + 2);
    };
    for (int i = 0; i < 10; i++) {
        if (in_bucket(own, own_bounds[i], own_bounds[i + 1])) features.set(owner_bucket + i);
    }
    for (int i = 0; i < 7; i++) {
        if (in_bucket(crit, crit_bounds[i], crit_bounds[i + 1])) features.set(criticality_bucket + i);
    }
    if (s >= 1) features.set(saved_size + std::min(s, 4) - 1);
    if (s > 0 && k >= 0 && k <= 3) features.set(saved_empty_neighbours + k);
    if (s > 0) set_share(saved_share);
    if ((k == 2 || k == 3) && m >= 2) {
        features.set((k == 2 ? two_empty_own_liberties : three_empty_own_liberties) + std::min(m, 7) - 2);
    }
    if (m >= 1 && m <= 6 && low) features.set(short_own_liberties_low);
    if (cap >= 1) features.set(capture_size + std::min(cap, 4) - 1);
    if (cap > 0) set_share(capture_share);
    if (!pass && pos.is_self_atari(c, vertex)) features.set(self_atari);
    if (pos.ko_vertex != -1 && (e == 2 || e == 3)) features.set(ko_enemy_liberties + e - 2);
    if (e >= 2) features.set(enemy_liberties + std::min(e, 7) - 2);
    if (!pass && e >= 1 && m >= 1 && !(m >= 7 && e >= 7)) {
        const int race = e > m + 1 ? 0 : e == m + 1 ? 1 : e == m ? 2 : e + 1 == m ? 3 : 4;
        features.set(liberty_race + race);
    }
    if (!pass && e > 0) set_share(enemy_share);
    if (pass && pos.passes == 0) features.set(first_pass);
    if (pass && pos.passes == 1) features.set(second_pass);
    if (d >= 0) features.set(edge_distance_bit + std::min(d, 5));
    const int at = pass ? 0 : vertex;
    if (territory[at] != 0) features.set(in_territory);
    if (moyo[at] != 0) features.set(in_moyo);
    if (d1 >= 2) features.set(last_move_distance + std::min(d1, 17) - 2);
    if (d2 >= 2) features.set(previous_move_distance + std::min(d2, 17) - 2);
    if (s > 0 && k == 2 && pos.caught_in_ladder(c, vertex, 0)) features.set(ladder);
    if (!pass && pos.last_move > 0) {
        const int common = common_strings(pos, pos.last_move, vertex);
        if (common >= 1) features.set(common_string + (common > 1 ? 1 : 0));
    }
    pattern = pass ? pass_pattern_code : canonical_pattern_code(pos, vertex, c == white);
}
