#include <gtest/gtest.h>

#include "board/board.h"
#include "board_setup.h"

TEST(BoardText, VertexText) {
    Board b;
    b.reset(19);
    const std::pair<int, const char*> cases[] = {
        {22, "a1"}, {40, "t1"}, {400, "a19"}, {418, "t19"}, {point(b, "j10"), "j10"},
        {pass_move, "pass"}, {resign_move, "resign"}, {-3, "error"}, {442, "error"},
    };
    for (const auto& c : cases) EXPECT_EQ(b.vertex_to_text(c.first), c.second) << c.first;
    for (int x = 0; x < 19; x++) {
        EXPECT_EQ(b.vertex_to_text(b.vertex_of(x, 0)).find('i'), std::string::npos) << x;
    }
}

TEST(BoardText, ColumnLettersOf25) {
    Board b;
    b.reset(25);
    std::string letters;
    for (int x = 0; x < 25; x++) letters += b.vertex_to_text(b.vertex_of(x, 24))[0];
    EXPECT_EQ(letters, "abcdefghjklmnopqrstuvwxyz");
    EXPECT_EQ(b.vertex_to_text(b.vertex_of(24, 24)), "z25");
}

TEST(BoardText, StarPoints) {
    struct Case {
        int size;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {9, {2, 4, 6}}, {11, {2, 5, 8}}, {13, {3, 6, 9}}, {19, {3, 9, 15}}, {25, {3, 12, 21}},
        {7, {}}, {10, {}}, {18, {}}, {2, {}},
    };
    for (const Case& c : cases) {
        int count = 0;
        for (int i = 0; i < c.size * c.size; i++) {
            const int y = i / c.size, x = i % c.size;
            auto on_line = [&](int k) {
                for (int l : c.lines) if (l == k) return true;
                return false;
            };
            const bool expected = on_line(x) && on_line(y);
            EXPECT_EQ(is_star_point(c.size, i), expected) << c.size << " " << i;
            count += expected;
        }
        EXPECT_EQ(count, c.lines.empty() ? 0 : 9);
    }
}

TEST(BoardText, Diagram) {
    Board b = board_from_rows({".....", "...O.", ".....", ".X...", "....."});
    const std::string plain =
        "\n   a b c d e \n"
        " 5 . . . . .  5\n"
        " 4 . . . O .  4\n"
        " 3 . . . . .  3\n"
        " 2 . X . . .  2\n"
        " 1 . . . . .  1\n"
        "   a b c d e \n\n";
    EXPECT_EQ(b.diagram_text(0), plain);
    EXPECT_EQ(b.diagram_text(pass_move), plain);

    const std::string marked = b.diagram_text(point(b, "b2"));
    EXPECT_NE(marked.find(" 2 .(X). . .  2\n"), std::string::npos) << marked;

    b.place_stone(black, point(b, "a3"));
    b.place_stone(white, point(b, "e3"));
    EXPECT_NE(b.diagram_text(point(b, "a3")).find(" 3(X). . . O  3\n"), std::string::npos);
    EXPECT_NE(b.diagram_text(point(b, "e3")).find(" 3 X . . .(O) 3\n"), std::string::npos);

    testing::internal::CaptureStderr();
    b.print(point(b, "e3"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), b.diagram_text(point(b, "e3")));
}

TEST(BoardText, DiagramStarPoints) {
    for (int size : {9, 7, 10}) {
        Board b;
        b.reset(size);
        const std::string text = b.diagram_text(0);
        int stars = 0;
        for (char ch : text) stars += ch == '+';
        EXPECT_EQ(stars, size == 9 ? 9 : 0) << size;
    }
    Board b;
    b.reset(9);
    const std::string text = b.diagram_text(0);
    EXPECT_NE(text.find(" 7 . . + . + . + . .  7\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 5 . . + . + . + . .  5\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 3 . . + . + . + . .  3\n"), std::string::npos) << text;
    b.place_stone(black, point(b, "e5"));
    EXPECT_NE(b.diagram_text(0).find(" 5 . . + . X . + . .  5\n"), std::string::npos);
}

TEST(BoardText, StoneLists) {
    Board b;
    b.reset(19);
    EXPECT_EQ(b.stones_text(), "");
    place_all(b, black, {"d4", "q16"});
    place_all(b, white, {"d16"});
    EXPECT_EQ(b.stones_text(), "d4 d16 q16");
    EXPECT_EQ(b.string_text(point(b, "d4")), "d4");

    // List order of a merged string: kept id first, then the absorbed stones.
    place_all(b, black, {"e4", "f4"});
    EXPECT_EQ(b.string_text(point(b, "f4")), "e4 f4 d4");
}
