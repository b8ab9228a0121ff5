#include "board/hashed_board.h"

#include <algorithm>

#include "board/stone_placement.h"
#include "board/zobrist.h"

void HashedBoard::reset(int n) {
    Board::reset(n);
    compute_hash();
    compute_ko_hash();
}

namespace {
// Counts past the end of the table share its last key.
uint64_t prisoner_key(int colour, int count) {
    return zobrist_prisoner_keys[colour][std::min(count, max_prisoner_keys - 1)];
}

uint64_t point_keys(const Board& board) {
    uint64_t h = 0;
    for (int v = 0; v < board.num_vertices; v++) {
        if (board.squares[v] != off_board) h ^= zobrist_keys[board.squares[v]][v];
    }
    return h;
}

uint64_t side_and_prisoner_keys(const Board& board) {
    uint64_t h = prisoner_key(black, board.prisoners[0]) ^ prisoner_key(white, board.prisoners[1]);
    if (board.to_move == black) h ^= black_to_move_key;
    return h;
}
}  // namespace

uint64_t HashedBoard::compute_hash() {
    hash = hash_initial_value ^ point_keys(*this) ^ side_and_prisoner_keys(*this);
    return hash;
}

uint64_t HashedBoard::compute_ko_hash() {
    ko_hash = hash_initial_value ^ point_keys(*this);
    return ko_hash;
}

namespace {
// Keeps the hashes of a hashed board as its points and prisoners change.
struct HashKeys {
    static constexpr bool eye_suicide_stays = false;
    HashedBoard& board;
    void stone_placed(int colour, int vertex) {
        const uint64_t change = zobrist_keys[empty_point][vertex] ^ zobrist_keys[colour][vertex];
        board.hash ^= change;
        board.ko_hash ^= change;
    }
    int remove_string(int stone) { return board.remove_string(stone); }
    void prisoners_changed(int colour, int before, int after) {
        board.hash ^= prisoner_key(colour, before) ^ prisoner_key(colour, after);
    }
};
}  // namespace

int HashedBoard::play_stone(int colour, int vertex) {
    return place_stone_with(*this, colour, vertex, HashKeys{*this});
}

int HashedBoard::remove_string(int stone) {
    const int colour = squares[stone];
    const uint64_t* stone_keys = zobrist_keys[colour];
    const uint64_t* empty_keys = zobrist_keys[empty_point];
    for_each_stone(stone, [&](int p) {
        const uint64_t change = stone_keys[p] ^ empty_keys[p];
        hash ^= change;
        ko_hash ^= change;
    });
    return Board::remove_string(stone);
}

uint64_t HashedBoard::ko_hash_after(int colour, int vertex) const {
    if (vertex < 0) return ko_hash;
    uint64_t h = ko_hash ^ zobrist_keys[squares[vertex]][vertex] ^ zobrist_keys[colour][vertex];
    const int enemy = 1 - colour;
    int taken[4];
    int taken_count = 0;
    for (int d = 0; d < 4; d++) {
        const int n = vertex + dirs[d];
        if (squares[n] != enemy || string_libs[string_id[n]] > 1) continue;
        const int id = string_id[n];
        if (contains(taken, taken_count, id)) continue;
        taken[taken_count++] = id;
        for_each_stone(n, [&](int p) { h ^= zobrist_keys[enemy][p] ^ zobrist_keys[empty_point][p]; });
    }
    return h;
}

std::vector<uint64_t> HashedBoard::symmetric_hashes() const {
    const int n = size;
    const int row = n + 2;
    std::vector<uint64_t> hashes;
    hashes.reserve(8);
    for (int s = 0; s < 8; s++) {
        uint64_t h = hash_initial_value;
        for (int i = 0; i < num_vertices; i++) {
            if (squares[i] == off_board) continue;
            const int x = i % row - 1;
            const int y = i / row - 1;
            int mx, my;
            switch (s) {
                case 0: mx = x; my = y; break;
                case 1: mx = n - 1 - x; my = y; break;
                case 2: mx = x; my = n - 1 - y; break;
                case 3: mx = n - 1 - x; my = n - 1 - y; break;
                case 4: mx = y; my = x; break;
                case 5: mx = n - 1 - y; my = x; break;
                case 6: mx = y; my = n - 1 - x; break;
                default: mx = n - 1 - y; my = n - 1 - x; break;
            }
            h ^= zobrist_keys[squares[i]][(my + 1) * row + mx + 1];
        }
        hashes.push_back(h ^ side_and_prisoner_keys(*this));
    }
    return hashes;
}

uint64_t HashedBoard::canonical_hash() const {
    const std::vector<uint64_t> hashes = symmetric_hashes();
    return *std::min_element(hashes.begin(), hashes.end());
}
