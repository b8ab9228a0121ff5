#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "board/board.h"
#include "playout/pattern_code.h"
#include "playout/playout_patterns.h"

namespace {

// Independent canonicaliser: lays the code out on a 3x3 board, turns the
// board and reads it back.
int brute_force_canonical(int code) {
    int grid[3][3];  // grid[row][column], row 0 is v - W
    int flag[3][3] = {};
    for (int i = 0, k = 0; i < 9; i++) {
        if (i == 4) continue;
        grid[i / 3][i % 3] = (code >> (14 - 2 * k)) & 3;
        k++;
    }
    flag[0][1] = (code >> 19) & 1;
    flag[1][0] = (code >> 18) & 1;
    flag[1][2] = (code >> 17) & 1;
    flag[2][1] = (code >> 16) & 1;
    int best = 1 << 30;
    for (int rot = 0; rot < 4; rot++) {
        for (int mirror = 0; mirror < 2; mirror++) {
            int g[3][3], f[3][3];
            for (int r = 0; r < 3; r++) {
                for (int c = 0; c < 3; c++) {
                    int rr = r, cc = c;
                    for (int t = 0; t < rot; t++) {
                        int nr = cc, nc = 2 - rr;
                        rr = nr;
                        cc = nc;
                    }
                    if (mirror) cc = 2 - cc;
                    g[rr][cc] = grid[r][c];
                    f[rr][cc] = flag[r][c];
                }
            }
            int out = 0;
            for (int i = 0; i < 9; i++) {
                if (i != 4) out = (out << 2) | g[i / 3][i % 3];
            }
            out |= f[0][1] << 19 | f[1][0] << 18 | f[1][2] << 17 | f[2][1] << 16;
            best = std::min(best, out);
        }
    }
    return best;
}

float pair_weight(int code) {
    for (int i = 0; i < playout_pattern_count; i++) {
        if (playout_pattern_codes[i] == code) return playout_pattern_weights[i];
    }
    return 1.0f;
}

const PlayoutPatterns& table() { return *PlayoutPatterns::instance(); }

}  // namespace

TEST(PatternCode, CanonicalMatchesBruteForceOnRandomCodes) {
    std::mt19937 gen(17);
    std::uniform_int_distribution<int> any(0, playout_pattern_space - 1);
    for (int i = 0; i < 20000; i++) {
        int code = any(gen);
        ASSERT_EQ(canonical_3x3(code), brute_force_canonical(code)) << std::hex << code;
    }
}

TEST(PatternCode, BoardCodesReadSquaresAndFlags) {
    Board board;
    board.reset(19);
    const int v = board.vertex_of(9, 9);
    EXPECT_EQ(raw_3x3_code(board, v), 0xAAAA);
    EXPECT_EQ(canonical_3x3_code(board, v, 0, false), 0xAAAA);
    // A corner point sees the border below and to the left.
    EXPECT_EQ(raw_3x3_code(board, board.vertex_of(0, 0)), 0xFFBA);
    // A lone white stone above v with one liberty left: flag of v + W.
    Board atari;
    atari.reset(19);
    const int above = v + 21;
    atari.place_stone(white, above);
    for (int d : {1, 2, 3}) atari.place_stone(black, above + atari.dirs[d]);
    EXPECT_EQ(raw_3x3_code(atari, v) >> 16, 1);
    EXPECT_EQ((raw_3x3_code(atari, v) >> 2) & 3, white);
    // Flags given explicitly move with their points and colours swap first.
    const int lone_mover_in_atari = 0x80000 | (0xAAAA & ~(3 << 12));  // black at v - W
    EXPECT_EQ(canonical_3x3(lone_mover_in_atari) >> 16, 1);
    Board scratch;
    scratch.reset(3);
    scratch.squares[12 - 5] = white;
    EXPECT_EQ(canonical_3x3_code(scratch, 12, 8, true), canonical_3x3(lone_mover_in_atari));
}

TEST(PlayoutPatterns, CompiledPairsAreDistinctCanonicalAndPositive) {
    std::set<int> seen;
    for (int i = 0; i < playout_pattern_count; i++) {
        const int code = playout_pattern_codes[i];
        EXPECT_EQ(canonical_3x3(code), code);
        EXPECT_TRUE(seen.insert(code).second);
        EXPECT_GT(playout_pattern_weights[i], 0.0f);
        EXPECT_LE(__builtin_popcount(code >> 16), 1);
    }
}

TEST(PlayoutPatterns, EmptyNeighbourhoodWeighsItsPairForBothColours) {
    EXPECT_EQ(table().weights[0][0xAAAA], pair_weight(0xAAAA));
    EXPECT_EQ(table().weights[1][0xAAAA], pair_weight(0xAAAA));
}

TEST(PlayoutPatterns, DiagonalStoneOfTheMoverHasOneWeight) {
    for (int code : {0x2AAA, 0xA2AA, 0xAA8A, 0xAAA8}) {
        EXPECT_EQ(canonical_3x3(code), 0x2AAA);
        EXPECT_EQ(table().weights[0][code], pair_weight(0x2AAA));
    }
    // White to move sees its own stone at v - W - 1 as the mover's.
    EXPECT_EQ(table().weights[1][0x6AAA], pair_weight(0x2AAA));
    EXPECT_EQ(table().weights[0][0x6AAA], pair_weight(0x6AAA));
}

TEST(PlayoutPatterns, UnlistedAndMultiFlagCodesWeighOne) {
    // A lone mover stone in atari at v - W: its canonical code carries bit 16.
    const int code = 0x80000 | 0x2AAA;
    const int canonical = canonical_3x3(code);
    ASSERT_EQ(canonical >> 16, 1);
    EXPECT_EQ(table().weights[0][code], pair_weight(canonical));
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> colours(0, 0xFFFF), flags(0, 15);
    for (int i = 0; i < 2000; i++) {
        int f = flags(gen);
        if (__builtin_popcount(f) < 2) continue;
        int x = f << 16 | colours(gen);
        EXPECT_EQ(table().weights[0][x], 1.0f);
        EXPECT_EQ(table().weights[1][x], 1.0f);
    }
}

TEST(PlayoutPatterns, SymmetricImagesAndColourExchangeAgree) {
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> any(0, playout_pattern_space - 1);
    for (int i = 0; i < 5000; i++) {
        const int x = i < playout_pattern_count ? playout_pattern_codes[i] : any(gen);
        for (int s = 0; s < 8; s++) {
            const int image = transform_3x3(x, s);
            EXPECT_EQ(table().weights[0][image], table().weights[0][x]);
            EXPECT_EQ(table().weights[1][image], table().weights[1][x]);
        }
        EXPECT_EQ(table().weights[1][x], table().weights[0][swap_3x3_colours(x)]);
        if (i < playout_pattern_count) {
            EXPECT_EQ(table().weights[0][x], playout_pattern_weights[i]);
        }
    }
}

TEST(PlayoutPatterns, InstallReplacesTheSingleton) {
    PlayoutPatterns* fresh = new PlayoutPatterns();
    ASSERT_NE(fresh, PlayoutPatterns::instance());
    install_playout_patterns(fresh);
    EXPECT_EQ(PlayoutPatterns::instance(), fresh);
    EXPECT_EQ(fresh->weights[0][0xAAAA], pair_weight(0xAAAA));
}
