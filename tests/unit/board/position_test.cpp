/*
 * Plays short games on small boards and checks the turn, passes, ko point and hashes after the
 * moves. Incremental hashes are compared with ones computed afresh from a copy. Most tests use
 * Position, whose ko point bars an immediate recapture; the superko test uses GamePosition, which
 * also keeps a history of ko hashes. The ko tests all start from one shared 3x3 position, or
 * replay its moves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/zobrist.h"
#include "unit/board/game_helpers.h"

namespace {

// Works on a copy so the position under test stays as it was. The result includes the side to move
// but takes the pass count as zero, so callers add the pass keys themselves.
uint64_t board_hash(const Position& position) {
    Position fresh = position;
    return fresh.compute_hash();
}

TEST(Position, InitAndClear) {
    Position position;
    position.init(9, 6.5f);
    position.play_move(black, vertex_at(9, "e5"));
    // Set by hand so that clear has a handicap to reset; size and komi must survive it.
    position.handicap = 3;
    position.clear();
    EXPECT_EQ(position.size, 9);
    EXPECT_FLOAT_EQ(position.komi, 6.5f);
    EXPECT_EQ(position.handicap, 0);
    EXPECT_EQ(position.move_number, 0);
    // A cleared board has ko vertex 0, while a move or pass that leaves no ko sets -1.
    EXPECT_EQ(position.ko_vertex, 0);
    EXPECT_EQ(position.last_move, 0);
    EXPECT_EQ(position.to_move, black);
    EXPECT_EQ(position.empty_count, 81);
    EXPECT_EQ(position.hash, board_hash(position));
}

TEST(Position, PassesCapAtFourAndStoneClearsThem) {
    Position position;
    position.init(9, 7.5f);
    const uint64_t start = position.hash;
    uint64_t before = start;
    for (int p = 1; p <= 5; p++) {
        before = position.hash;
        position.play_pass();
        EXPECT_EQ(position.passes, std::min(p, 4));
        EXPECT_EQ(position.last_move, pass_move);
    }
    // before holds the hash after four passes. The fifth leaves the count at 4, so the pass key
    // stays and just the side to move changes.
    EXPECT_EQ(position.hash ^ before, black_to_move_key);
    EXPECT_EQ(position.move_number, 5);
    EXPECT_EQ(position.ko_hash, HashedBoard(position).compute_ko_hash());

    position.init(9, 7.5f);
    for (int p = 0; p < 3; p++) position.play_pass();
    // Each pass swaps the pass key, so after three passes key 0 is out and key 3 is in. The stone
    // played next brings key 0 back.
    EXPECT_EQ(position.hash, board_hash(position) ^ zobrist_pass_keys[0] ^ zobrist_pass_keys[3]);
    position.play_move(position.to_move, vertex_at(9, "c3"));
    EXPECT_EQ(position.passes, 0);
    EXPECT_EQ(position.hash, board_hash(position));
    EXPECT_EQ(position.prev_move, pass_move);
}

TEST(Position, StoneForColourNotToMoveKeepsSide) {
    Position position;
    position.init(9, 7.5f);
    // It is black's turn, and a white stone leaves it so. A hash update that simply flipped the
    // side key would be wrong here.
    position.play_move(white, vertex_at(9, "c3"));
    EXPECT_EQ(position.to_move, black);
    EXPECT_EQ(position.hash, board_hash(position));
    position.play_move(black, vertex_at(9, "d3"));
    EXPECT_EQ(position.to_move, white);
    EXPECT_EQ(position.hash, board_hash(position));
}

// 3x3: white a1 takes the black stone b1 from inside black's eye shape, so
// b1 becomes the ko point.
Position ko_position() {
    Position position;
    position.init(3, 0.0f);
    position.play_move(black, vertex_at(3, "a2"));
    position.play_move(white, vertex_at(3, "c1"));
    position.play_move(black, vertex_at(3, "b1"));
    position.play_move(white, vertex_at(3, "b2"));
    // c3 touches no stone in the corner and leaves the ko shape as it is. White a1 then takes b1,
    // whose last liberty was a1.
    position.play_move(black, vertex_at(3, "c3"));
    position.play_move(white, vertex_at(3, "a1"));
    return position;
}

bool offers(const Position& position, int colour, int vertex) {
    const std::vector<int> moves = position.legal_moves(colour);
    EXPECT_EQ(moves.back(), pass_move);
    // A count of exactly 1 also fails when a move is listed twice. The check above requires the
    // pass to come last in every list.
    return std::count(moves.begin(), moves.end(), vertex) == 1;
}

TEST(Position, KoPointBarsOnlyTheImmediateRecapture) {
    Position position = ko_position();
    const int b1 = vertex_at(3, "b1");
    ASSERT_EQ(position.ko_vertex, b1);
    EXPECT_TRUE(position.is_ko_recapture(black, b1));
    EXPECT_FALSE(position.is_legal(black, b1));
    EXPECT_FALSE(offers(position, black, b1));
    // White may fill its own ko.
    EXPECT_FALSE(position.is_ko_recapture(white, b1));
    EXPECT_TRUE(offers(position, white, b1));
    // A move elsewhere lifts the ban as well.
    position.play_move(white, vertex_at(3, "b3"));
    EXPECT_EQ(position.ko_vertex, -1);
}

TEST(Position, PassEndsTheKo) {
    const int b1 = vertex_at(3, "b1");
    struct Case {
        const char* name;
        void (*pass)(Position&);
    };
    // Black is to move in ko_position, so play_pass() passes for black and play_pass(white) passes
    // out of turn. Each way must end the ko for both colours.
    const Case cases[] = {
        {"pass of the side to move", [](Position& p) { p.play_pass(); }},
        {"pass of the capturer", [](Position& p) { p.play_pass(white); }},
        {"pass as a move", [](Position& p) { p.play_move(black, pass_move); }},
        {"playout pass", [](Position& p) { p.play_unhashed(pass_move); }},
    };
    for (const Case& c : cases) {
        Position position = ko_position();
        c.pass(position);
        EXPECT_EQ(position.ko_vertex, -1) << c.name;
        EXPECT_FALSE(position.is_ko_recapture(black, b1)) << c.name;
        EXPECT_TRUE(offers(position, black, b1)) << c.name;
        EXPECT_TRUE(offers(position, white, b1)) << c.name;
    }
}

TEST(Position, PassBelongsToTheColourGiven) {
    for (int colour : {black, white}) {
        Position position;
        position.init(9, 7.5f);
        position.play_pass(colour);
        EXPECT_EQ(position.to_move, 1 - colour) << colour;
        EXPECT_EQ(position.passes, 1);
        EXPECT_EQ(position.hash, board_hash(position) ^ zobrist_pass_keys[0] ^ zobrist_pass_keys[1])
            << colour;
        // The same colour passes twice running. The turn depends on the colour given and not on a
        // flip, so it stays with the opponent while the count reaches 2.
        position.play_move(colour, pass_move);
        EXPECT_EQ(position.to_move, 1 - colour) << colour;
        EXPECT_EQ(position.passes, 2);
    }
}

TEST(Position, LegalMovesOnlyPassWhenAllSuicideOrKo) {
    Position position;
    position.init(2, 0.0f);
    position.play_move(black, vertex_at(2, "a1"));
    position.play_move(black, vertex_at(2, "b2"));
    // White a2 and b1 are both suicide: each lone point touches black with two liberties.
    EXPECT_EQ(position.legal_moves(white), std::vector<int>{pass_move});
    // Black may fill a2 or b1, since either leaves the other as a liberty; with the pass that
    // makes 3.
    EXPECT_EQ(position.legal_moves(black).size(), 3u);
}

TEST(Position, PlayUnhashedLeavesHashes) {
    Position position;
    position.init(5, 7.5f);
    const uint64_t hash = position.hash;
    EXPECT_EQ(position.play_unhashed(vertex_at(5, "c3")), vertex_at(5, "c3"));
    EXPECT_EQ(position.play_unhashed(pass_move), pass_move);
    // Stones, passes, move number and turn all advance, but the hash keeps its value from before
    // both moves.
    EXPECT_EQ(position.hash, hash);
    EXPECT_EQ(position.passes, 1);
    EXPECT_EQ(position.move_number, 2);
    EXPECT_EQ(position.to_move, black);
    EXPECT_EQ(position.squares[vertex_at(5, "c3")], black);
    // prev_move is the move before the last one, so after stone and pass it is the stone.
    EXPECT_EQ(position.prev_move, vertex_at(5, "c3"));
    position.play_unhashed(vertex_at(5, "d3"));
    EXPECT_EQ(position.passes, 0);
}

TEST(GamePosition, PositionalSuperko) {
    GamePosition position;
    position.init(3, 0.0f);
    EXPECT_FALSE(position.is_superko());
    position.play_move(black, vertex_at(3, "a2"));
    position.play_move(white, vertex_at(3, "c1"));
    position.play_move(black, vertex_at(3, "b1"));
    position.play_move(white, vertex_at(3, "b2"));
    position.play_move(black, vertex_at(3, "c3"));
    position.play_move(white, vertex_at(3, "a1"));  // takes b1
    EXPECT_FALSE(position.is_superko());
    position.play_pass();
    EXPECT_TRUE(position.is_superko());  // same stones, other side to move
    position.play_pass();
    // One entry for the start, six for the moves and two for the passes: passes are recorded too.
    EXPECT_EQ(position.ko_hash_history.size(), 9u);
    // The two passes lifted the ko ban, so this retake is playable, yet superko still sees the
    // repeated stones.
    position.play_move(black, vertex_at(3, "b1"));  // retakes a1: the stones after move 5
    EXPECT_EQ(position.prisoners[black], 1);
    EXPECT_TRUE(position.is_superko());
    position.play_move(white, vertex_at(3, "b3"));
    EXPECT_FALSE(position.is_superko());
    position.clear();
    // The entry left is the empty board's own.
    EXPECT_EQ(position.ko_hash_history.size(), 1u);
}

TEST(Position, DisplayKeepsSideAndWhitePrisonersOnOneLine) {
    for (int side : {black, white}) {
        Position position;
        position.init(5, 7.5f);
        if (side == white) position.play_move(black, vertex_at(5, "c3"));
        // The capture must end before the expectations run, so that failure messages reach the
        // real standard error.
        testing::internal::CaptureStderr();
        position.display();
        const std::string out = testing::internal::GetCapturedStderr();
        const std::string line = side == black ? "Black (X) to move    White (O) Prisoners: 0\n"
                                               : "White (O) to move    White (O) Prisoners: 0\n";
        // The leading newline and the joined second line require the two lines to be complete and
        // adjacent.
        EXPECT_NE(out.find("\nPasses: 0            Black (X) Prisoners: 0\n" + line),
                  std::string::npos)
            << out;
        char hashes[80];
        std::snprintf(hashes, sizeof(hashes), "Hash: %llX Ko-Hash: %llX\n\n",
                      static_cast<unsigned long long>(position.hash),
                      static_cast<unsigned long long>(position.ko_hash));
        EXPECT_NE(out.find(hashes), std::string::npos) << out;
    }
}

}  // namespace
