#include "reader/board_queries.h"

#include <algorithm>
#include <bitset>

namespace {

using VertexSet = std::bitset<max_vertices>;

int own_neighbours(const Board& board, int colour, int vertex) {
    return board.colour_neighbours(colour, vertex);
}

}  // namespace

void string_stones(const Board& board, int stone, std::vector<int>& out) {
    board.for_each_stone(board.string_id[stone], [&](int p) { out.push_back(p); });
}

void linked_strings(const Board& board, std::vector<int>& ids, int stone) {
    const int id = board.string_id[stone];
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
    ids.push_back(id);
    const int colour = board.squares[stone];
    VertexSet examined, met_once;
    board.for_each_stone(id, [&](int s) {
        for (int d = 0; d < 4; d++) {
            const int liberty = s + board.dirs[d];
            if (board.squares[liberty] != empty_point || examined[liberty]) continue;
            examined[liberty] = true;
            const bool crowded = own_neighbours(board, colour, liberty) >= 3;
            for (int e = 0; e < 4; e++) {
                const int t = liberty + board.dirs[e];
                if (board.squares[t] != colour || board.string_id[t] == id) continue;
                const int other = board.string_id[t];
                if (crowded || met_once[other]) {
                    linked_strings(board, ids, t);
                } else {
                    met_once[other] = true;
                }
            }
        }
    });
}

void group_stones(const Board& board, int stone, std::vector<int>& ids, std::vector<int>& out) {
    ids.clear();
    linked_strings(board, ids, stone);
    out.clear();
    for (int id : ids) string_stones(board, id, out);
}

void with_empty_neighbours(const Board& board, const std::vector<int>& points,
                           std::vector<int>& out) {
    out.assign(points.begin(), points.end());
    for (int v : points) {
        for (int d = 0; d < 4; d++) {
            const int n = v + board.dirs[d];
            if (board.squares[n] == empty_point) out.push_back(n);
        }
    }
}

void weak_enemy_stones(const Board& board, const std::vector<int>& points,
                       std::vector<int>& out) {
    out.clear();
    if (points.empty()) return;
    const int enemy = board.squares[points[0]] == black ? white : black;
    VertexSet seen;
    int ids[max_vertices];
    int count = 0;
    for (int v : points) {
        for (int d = 0; d < 8; d++) {
            const int n = v + board.extra_dirs[d];
            if (board.squares[n] != enemy || board.libs_at(n) > 3) continue;
            const int id = board.string_id[n];
            if (seen[id]) continue;
            seen[id] = true;
            ids[count++] = id;
        }
    }
    std::sort(ids, ids + count);
    for (int i = 0; i < count; i++) string_stones(board, ids[i], out);
}

bool is_true_eye(const Board& board, int assumed, int colour, int point, int blocked) {
    if (point == assumed || point == blocked) return false;
    const int count = own_neighbours(board, colour, point);
    if (count < 3 || (count == 3 && assumed == -1)) return false;
    for (int d = 0; d < 4; d++) {
        const int n = point + board.dirs[d];
        const int sq = board.squares[n];
        if ((sq != colour && sq != off_board && n != assumed) || n == blocked) return false;
    }
    const int enemy = 1 - colour;
    int bad = 0;
    bool edge = false;
    for (int d : {0, 2, 5, 7}) {
        const int n = point + board.extra_dirs[d];
        const int sq = board.squares[n];
        if (sq == off_board) {
            edge = true;
        } else if (sq == enemy || n == blocked) {
            bad++;
        } else if (sq == empty_point && n != assumed && own_neighbours(board, colour, n) < 4) {
            bad++;
        }
    }
    return edge ? bad == 0 : bad <= 1;
}

int count_eye_liberties(const Board& board, int assumed, int stone, int blocked) {
    const int colour = board.squares[stone];
    const int id = board.string_id[stone];
    VertexSet examined;
    int eyes = 0;
    board.any_stone(id, [&](int s) {
        for (int d = 0; d < 4; d++) {
            const int n = s + board.dirs[d];
            if (board.squares[n] != empty_point || examined[n]) continue;
            examined[n] = true;
            if (is_true_eye(board, assumed, colour, n, blocked) && ++eyes == 2) return true;
        }
        return false;
    });
    return eyes;
}

bool atari_string_touches(const Board& board, int vertex, int string) {
    if (board.string_libs[string] > 1) return false;
    const int colour = board.squares[string];
    if (colour == board.to_move) return false;
    for (int d = 0; d < 4; d++) {
        const int n = vertex + board.dirs[d];
        if (board.squares[n] == colour && board.string_id[n] == string) return true;
    }
    return false;
}
