#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "board/position.h"
#include "book/book_generator.h"
#include "book/opening_book.h"

namespace {

Position empty_board(int size = 19) {
    Position position;
    position.init(size, 7.5f);
    return position;
}

Position after_moves(const std::vector<std::pair<int, int>>& moves) {
    Position position = empty_board();
    for (auto [x, y] : moves) position.play_move(position.to_move, position.vertex_of(x, y));
    return position;
}

struct Choice {
    int vertex;
    std::string line;
};

Choice choose(const Position& position, const std::unordered_map<uint64_t, int>& book) {
    testing::internal::CaptureStderr();
    int vertex = choose_book_move(position, book);
    return {vertex, testing::internal::GetCapturedStderr()};
}

// The counts of every book continuation, sorted.
std::vector<int> continuation_counts(const Position& position) {
    std::vector<int> counts;
    for (int move : position.legal_moves(position.to_move)) {
        if (move == pass_move) continue;
        Position after = position;
        after.play_move(after.to_move, move);
        auto entry = book_data.find(after.canonical_hash());
        if (entry != book_data.end()) counts.push_back(entry->second);
    }
    std::sort(counts.begin(), counts.end());
    return counts;
}

TEST(BookMove, EmptyTableKnowsNothing) {
    Choice choice = choose(empty_board(), {});
    EXPECT_EQ(choice.vertex, -1);
    EXPECT_EQ(choice.line, "");
}

TEST(BookMove, SingleHitIsAlwaysChosen) {
    Position centre = empty_board();
    centre.play_move(black, centre.vertex_of(9, 9));
    const std::unordered_map<uint64_t, int> book{{centre.canonical_hash(), 150}};
    for (int i = 0; i < 20; i++) {
        Choice choice = choose(empty_board(), book);
        EXPECT_EQ(choice.vertex, centre.vertex_of(9, 9));
        EXPECT_EQ(choice.line, "1 book moves, 150 total positions\n");
    }
}

TEST(BookMove, ChanceFollowsTheCounts) {
    Position star = empty_board();
    star.play_move(black, star.vertex_of(3, 3));
    Position corner = empty_board();
    corner.play_move(black, corner.vertex_of(2, 2));
    const std::unordered_map<uint64_t, int> book{{star.canonical_hash(), 1000},
                                                 {corner.canonical_hash(), 1}};
    // Every 4-4 and 3-3 point is a twin; the 4-4 points take nearly all.
    int star_moves = 0;
    for (int i = 0; i < 100; i++) {
        Choice choice = choose(empty_board(), book);
        EXPECT_EQ(choice.line, "8 book moves, 4004 total positions\n");
        auto [x, y] = empty_board().vertex_to_xy(choice.vertex);
        bool on_star = (x == 3 || x == 15) && (y == 3 || y == 15);
        bool on_corner = (x == 2 || x == 16) && (y == 2 || y == 16);
        EXPECT_TRUE(on_star || on_corner) << x << "," << y;
        star_moves += on_star;
    }
    EXPECT_GT(star_moves, 95);
}

TEST(BookMove, CompiledInBook) {
    ASSERT_FALSE(book_data.empty());
    for (const auto& [key, count] : book_data) ASSERT_GE(count, book_min_count);
    EXPECT_EQ(book_data.count(0x792F9903A20977ECULL), 1u);  // the empty board

    testing::internal::CaptureStderr();
    int vertex = choose_book_move(empty_board());
    const std::string line = testing::internal::GetCapturedStderr();
    ASSERT_GT(vertex, 0);
    std::vector<int> counts = continuation_counts(empty_board());
    long total = 0;
    for (int count : counts) total += count;
    EXPECT_EQ(line, std::to_string(counts.size()) + " book moves, " + std::to_string(total) +
                        " total positions\n");
    // The four 4-4 points are the most played first moves.
    ASSERT_GE(counts.size(), 4u);
    EXPECT_EQ(counts[counts.size() - 1], counts[counts.size() - 4]);

    // Other board sizes find nothing.
    testing::internal::CaptureStderr();
    EXPECT_EQ(choose_book_move(empty_board(9)), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(BookMove, MirroredAndRotatedOpeningsShareEntries) {
    // A 4-4 opening with a 3-4 answer, in the eight orientations.
    const std::vector<std::pair<int, int>> opening{{15, 15}, {3, 2}, {15, 3}};
    std::vector<int> reference;
    for (int s = 0; s < 8; s++) {
        std::vector<std::pair<int, int>> moves;
        for (auto [x, y] : opening) {
            if (s & 1) x = 18 - x;
            if (s & 2) y = 18 - y;
            if (s & 4) std::swap(x, y);
            moves.emplace_back(x, y);
        }
        std::vector<int> counts = continuation_counts(after_moves(moves));
        if (s == 0) {
            reference = counts;
            EXPECT_FALSE(reference.empty());
        }
        EXPECT_EQ(counts, reference) << "orientation " << s;
    }
}

}  // namespace
