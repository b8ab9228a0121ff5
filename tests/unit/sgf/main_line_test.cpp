#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sgf/main_line.h"
#include "sgf/sgf_node.h"

namespace {

struct Visited {
    std::vector<int> moves;
    std::vector<int> indices;
    int end_stones;  // stones on the board where the walk stopped
};

Visited walk_moves(const std::string& text, int stop_after = 1000) {
    SgfNode root;
    root.load_string(text);
    Visited seen;
    const SgfNode& end = walk_main_line_moves(root, [&](const GamePosition& pos, int move, int index) {
        EXPECT_EQ(pos.move_number, index);
        seen.moves.push_back(move);
        seen.indices.push_back(index);
        return index + 1 < stop_after;
    });
    seen.end_stones = end.position.stone_count[black] + end.position.stone_count[white];
    return seen;
}

}  // namespace

// Where the walk over moves stops: the end of the line, a node without a
// move for the side to move (a comment node, a move out of turn), or the
// visitor; the variation is never entered.
TEST(MainLine, MovesStopAtTheEndAMissingMoveOrTheVisitor) {
    const struct {
        const char* text;
        int stop_after;
        std::vector<int> indices;
        int end_stones;
    } cases[] = {
        {"SZ[9];B[ee];W[cc](;B[dd];W[])(;B[gg]))", 1000, {0, 1, 2, 3}, 3},
        {"SZ[9];B[ee];C[no move];W[cc])", 1000, {0}, 1},
        {"SZ[9];B[ee];B[cc];W[dd])", 1000, {0}, 1},
        {"SZ[9];B[ee];W[cc];B[dd])", 2, {0, 1}, 1},
    };
    for (const auto& c : cases) {
        const Visited seen = walk_moves(c.text, c.stop_after);
        EXPECT_EQ(seen.indices, c.indices) << c.text;
        EXPECT_EQ(seen.end_stones, c.end_stones) << c.text;
    }
    EXPECT_EQ(walk_moves("SZ[9];B[ee];W[])").moves.back(), pass_move);
}

// The node walk hands over each node with its child, and stops at the node
// whose step says so; a mutable tree gives mutable nodes.
TEST(MainLine, NodesStepFromEachNodeToItsFirstChild) {
    SgfNode root;
    root.load_string("SZ[9];B[ee];C[x];W[cc])");
    std::vector<int> moves;
    SgfNode& end = walk_main_line(root, [&](const MainLineStep<SgfNode>& step) {
        EXPECT_EQ(&step.next, step.node.first_child());
        moves.push_back(step.move());
        return step.index < 1;
    });
    EXPECT_EQ(moves, (std::vector<int>{root.position.vertex_of(4, 4), 0}));
    EXPECT_EQ(&end, root.first_child());
    EXPECT_EQ(&walk_main_line(root, [](const MainLineStep<SgfNode>&) { return true; }),
              root.first_child()->first_child()->first_child());
}
