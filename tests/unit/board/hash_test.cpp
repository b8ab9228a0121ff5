#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/hashed_board.h"
#include "board/position.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "unit/board/game_helpers.h"

namespace {

uint64_t empty_point_keys(int size) {
    uint64_t h = 0;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) h ^= zobrist_keys[empty_point][(y + 1) * (size + 2) + x + 1];
    }
    return h;
}

TEST(ZobristKeys, FirstDrawIsTheHighHalf) {
    Rng rng(zobrist_seed);
    const uint64_t high = rng.next();
    const uint64_t low = rng.next();
    EXPECT_EQ(zobrist_keys[black][0], (high << 32) | low);
}

TEST(ZobristKeys, LastTableFollowsAllEarlierDraws) {
    Rng rng(zobrist_seed);
    const int earlier_keys = 4 * max_vertices + 2 * max_prisoner_keys;
    for (int i = 0; i < 2 * earlier_keys; i++) rng.next();
    for (int p = 0; p < 5; p++) {
        const uint64_t high = rng.next();
        EXPECT_EQ(zobrist_pass_keys[p], (high << 32) | rng.next()) << p;
    }
}

TEST(HashedBoard, EmptyBoardDefinitions) {
    for (int size : {2, 9, 19, 25}) {
        HashedBoard board;
        board.reset(size);
        const uint64_t ko = hash_initial_value ^ empty_point_keys(size);
        EXPECT_EQ(board.ko_hash, ko) << size;
        EXPECT_EQ(board.hash, ko ^ zobrist_prisoner_keys[0][0] ^ zobrist_prisoner_keys[1][0] ^
                                  black_to_move_key)
            << size;
        const std::vector<uint64_t> symmetric = board.symmetric_hashes();
        ASSERT_EQ(symmetric.size(), 8u);
        for (uint64_t h : symmetric) EXPECT_EQ(h, board.hash) << size;
    }
}

TEST(HashedBoard, GoldenKeys) {
    HashedBoard board;
    board.reset(19);
    EXPECT_EQ(board.hash, 0x792F9903A20977ECULL);
    EXPECT_EQ(board.canonical_hash(), 0x792F9903A20977ECULL);

    for (auto [text, key] : {std::pair<const char*, uint64_t>{"d4", 0x07962765DC8B554EULL},
                             {"c3", 0x205086526A638EC2ULL}}) {
        Position position;
        position.init(19, 7.5f);
        position.play_move(black, vertex_at(19, text));
        EXPECT_EQ(position.to_move, white);
        EXPECT_EQ(position.canonical_hash(), key) << text;
    }
}

// Black stones around a3 on 3x3, white stone at a1 (vertex numbers from the
// 3x3 grid: a1 = 6, b1 = 7, a2 = 11, b2 = 12).
TEST(HashedBoard, KoPointOnlyForSingleCaptureIntoEye) {
    HashedBoard board;
    board.reset(3);
    board.play_stone(black, 11);  // a2
    board.play_stone(white, 8);   // c1
    board.play_stone(black, 7);   // b1
    board.play_stone(white, 12);  // b2
    EXPECT_EQ(board.play_stone(white, 6), 7);  // a1 takes b1 from inside an eye shape
    EXPECT_EQ(board.prisoners[white], 1);

    HashedBoard open;
    open.reset(3);
    open.play_stone(white, 6);                 // a1
    open.play_stone(black, 7);                 // b1
    EXPECT_EQ(open.play_stone(black, 11), -1);  // a2 takes a1 but has an empty neighbour
    EXPECT_EQ(open.prisoners[black], 1);
    EXPECT_EQ(open.hash, HashedBoard(open).compute_hash());
}

TEST(HashedBoard, SuicideLeavesBothHashesExact) {
    HashedBoard board;
    board.reset(3);
    // White wall b1 b2 b3 with black a1 a2; black a3 removes its own string.
    for (const char* w : {"b1", "b2", "b3"}) board.play_stone(white, vertex_at(3, w));
    board.play_stone(black, vertex_at(3, "a1"));
    board.play_stone(black, vertex_at(3, "a2"));
    board.play_stone(black, vertex_at(3, "a3"));
    EXPECT_EQ(board.stone_count[black], 0);
    EXPECT_EQ(board.prisoners[white], 0);
    HashedBoard fresh = board;
    EXPECT_EQ(board.hash, fresh.compute_hash());
    EXPECT_EQ(board.ko_hash, fresh.compute_ko_hash());
}

bool same_stones(const Board& a, const Board& b) {
    if (a.empty_count != b.empty_count || a.prisoners[0] != b.prisoners[0] ||
        a.prisoners[1] != b.prisoners[1] || a.stone_count[0] != b.stone_count[0] ||
        a.stone_count[1] != b.stone_count[1]) {
        return false;
    }
    for (int i = 0; i < a.empty_count; i++) {
        if (a.empty_points[i] != b.empty_points[i]) return false;
    }
    for (int v = 0; v < a.num_vertices; v++) {
        if (a.squares[v] != b.squares[v] || a.string_id[v] != b.string_id[v] ||
            a.neighbour_counts[v] != b.neighbour_counts[v]) {
            return false;
        }
        if (a.squares[v] <= white && a.libs_at(v) != b.libs_at(v)) return false;
    }
    return true;
}

// Random games with captures, ko and passes: the incrementally kept hashes
// always match a full recount, ko_hash_after predicts every move, and the
// stones follow the unhashed placement exactly.
TEST(HashedBoard, IncrementalHashesMatchRecount) {
    Rng rng(12345);
    int captures = 0, ko_points = 0, passes = 0;
    for (int size : {2, 3, 5, 7, 9, 13, 19}) {
        for (int game = 0; game < 6; game++) {
            GamePosition position;
            position.init(size, 7.5f);
            Board plain = position;
            for (int move = 0; move < 3 * size * size; move++) {
                const std::vector<int> moves = position.legal_moves(position.to_move);
                const int v = moves[rng.next() % moves.size()];
                const uint64_t predicted = position.ko_hash_after(position.to_move, v);
                const int before = position.prisoners[0] + position.prisoners[1];
                const int plain_ko = v == pass_move ? -2 : plain.place_stone(position.to_move, v);
                position.play_move(position.to_move, v);
                ASSERT_EQ(position.ko_hash, predicted) << size << " move " << move;
                ASSERT_TRUE(same_stones(position, plain)) << size << " move " << move;
                if (plain_ko != -2) {
                    ASSERT_EQ(position.ko_vertex, plain_ko) << size << " move " << move;
                }

                captures += position.prisoners[0] + position.prisoners[1] > before;
                ko_points += position.ko_vertex > 0;
                passes += v == pass_move;

                Position fresh = position;
                uint64_t expected = fresh.compute_hash();
                if (position.passes > 0) {
                    expected ^= zobrist_pass_keys[0] ^ zobrist_pass_keys[position.passes];
                }
                ASSERT_EQ(position.hash, expected) << size << " move " << move;
                ASSERT_EQ(position.ko_hash, fresh.compute_ko_hash()) << size << " move " << move;
            }
        }
    }
    EXPECT_GT(captures, 100);
    EXPECT_GT(ko_points, 10);
    EXPECT_GT(passes, 10);
}

TEST(HashedBoard, KoHashAfterCapturingTwoStones) {
    Position position;
    position.init(5, 0.0f);
    // White b1 c1 with a1 as its last liberty.
    for (const char* w : {"b1", "c1"}) position.play_stone(white, vertex_at(5, w));
    for (const char* b : {"b2", "c2", "d1"}) position.play_stone(black, vertex_at(5, b));
    const int a1 = vertex_at(5, "a1");
    const uint64_t predicted = position.ko_hash_after(black, a1);
    EXPECT_EQ(position.ko_hash_after(black, pass_move), position.ko_hash);
    position.play_stone(black, a1);
    EXPECT_EQ(position.prisoners[black], 2);
    EXPECT_EQ(predicted, position.ko_hash);
}

// The eight images of a position, built by playing the mapped moves.
TEST(HashedBoard, SymmetricPositionsShareCanonicalHash) {
    const int n = 9;
    const char* moves[] = {"c3", "d4", "g7", "e5", "b8", "c7", "h2", "a1", "j9"};
    auto map = [n](int s, int x, int y) {
        const int table[8][2] = {{x, y},         {n - 1 - x, y},         {x, n - 1 - y},
                                 {n - 1 - x, n - 1 - y}, {y, x},         {n - 1 - y, x},
                                 {y, n - 1 - x}, {n - 1 - y, n - 1 - x}};
        return (table[s][1] + 1) * (n + 2) + table[s][0] + 1;
    };
    Position original;
    original.init(n, 7.5f);
    for (const char* m : moves) original.play_move(original.to_move, vertex_at(n, m));
    const std::vector<uint64_t> symmetric = original.symmetric_hashes();

    for (int s = 0; s < 8; s++) {
        Position image;
        image.init(n, 7.5f);
        for (const char* m : moves) {
            const auto [x, y] = original.vertex_to_xy(vertex_at(n, m));
            image.play_move(image.to_move, map(s, x, y));
        }
        EXPECT_EQ(image.compute_hash(), symmetric[s]) << s;
        EXPECT_EQ(image.canonical_hash(), original.canonical_hash()) << s;
    }
    EXPECT_EQ(*std::min_element(symmetric.begin(), symmetric.end()), original.canonical_hash());

    Position other_side = original;
    other_side.to_move = 1 - other_side.to_move;
    EXPECT_NE(other_side.canonical_hash(), original.canonical_hash());
}

}  // namespace
