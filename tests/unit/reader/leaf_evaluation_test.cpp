/*
 * Checks how the proof-number search scores a leaf and creates its children when it reads whether
 * a target string lives. A proof number of 0 means the target is safe and a disproof number of 0
 * means it is captured; otherwise they come from its eyes and liberties, or from a small nested
 * search once the tree is large enough. The tests go from single evaluations, through the nested
 * budget, to expansion, and end with a real search whose children are evaluated again one by one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "reader/nested_reader.h"
#include "reader/pn_search.h"
#include "unit/reader/reader_fixture.h"

namespace {

// Uses a new node each time because an evaluated node ignores further calls. The target's colour
// is read from the board, so the target must be a vertex that holds a stone; a string id will do.
std::pair<int, int> evaluate_child(const GamePosition& p, int move, int target, int node_count = 0) {
    PNNode node;
    NestedReader nested;
    node.evaluate(p, move, p.squares[target], target, node_count, nested);
    return {node.proof, node.disproof};
}

// A pass has no vertex, so it is handled before the text is looked up.
int at(const GamePosition& p, const std::string& text) {
    return text == "pass" ? pass_move : point(p, text);
}

std::vector<std::string> child_moves(const GamePosition& p, const PNNode& node) {
    std::vector<std::string> moves;
    for (const PNNode& child : node.children) moves.push_back(p.vertex_to_text(child.move));
    return moves;
}

// Black d4 in atari at d3.
const std::vector<std::string> atari_rows = {".......", ".......", "...O...", "..OXO..",
                                             ".......", ".......", "......."};
// Black corner group with a true eye at b7 and three liberties.
const std::vector<std::string> one_eye_rows = {"X.XO...", "XXXO...", "O......", ".......",
                                               ".......", ".......", "......."};
// Black group with a true eye at b7; d7 becomes one with a black stone at e6.
const std::vector<std::string> vital_rows = {"X.X.X..", "XXXX.X.", "OOOOOO.", ".......",
                                             ".......", ".......", "......."};
// Black group with true eyes at b3 and b1.
const std::vector<std::string> two_eye_rows = {"X.X", "XXX", "X.X"};

}  // namespace

// The side to move is the one that plays the move, and the numbers are the proof number followed
// by the disproof number.
struct EvaluationCase {
    const char* name;
    std::vector<std::string> rows;
    int to_move;
    int passes;
    std::string target;
    std::string move;
    std::pair<int, int> numbers;
};

// An undecided leaf gets the eyes still missing from two, then the liberties before the move. The
// group with an eye at b7 and liberties b7, b5 and c5 gives {1, 3}, and white b5 does not lower
// the 3. Eyes do take the move into account: black filling b3 leaves only b1, so two eyes become
// {1, 2}.
TEST(Evaluate, CasesApplyInTheirOrder) {
    const std::vector<EvaluationCase> cases = {
        {"two passes come before a capture", atari_rows, white, 2, "d4", "d3", {0, pn_infinity}},
        {"target gone", atari_rows, white, 0, "d3", "pass", {pn_infinity, 0}},
        {"capture on the last liberty", atari_rows, white, 0, "d4", "d3", {pn_infinity, 0}},
        {"no capture with the owner to move", atari_rows, black, 0, "d4", "d3", {2, 1}},
        {"elsewhere with no eye and one liberty", atari_rows, white, 0, "d4", "a1", {2, 1}},
        {"two eyes, pass", two_eye_rows, white, 0, "a2", "pass", {0, pn_infinity}},
        {"one eye, three liberties", one_eye_rows, black, 0, "a6", "g1", {1, 3}},
        {"liberties of the parent whatever the move", one_eye_rows, white, 0, "a6", "b5", {1, 3}},
        {"owner's stone makes the eye", vital_rows, black, 0, "a6", "e6", {0, pn_infinity}},
        {"opponent's stone on the vital point", vital_rows, white, 0, "a6", "e6", {1, 3}},
        {"owner filling its own eye", two_eye_rows, black, 0, "a2", "b3", {1, 2}},
    };
    for (const auto& c : cases) {
        GamePosition p = position_from_rows(c.rows, c.to_move);
        // Set after the position is built. With two passes the game is over and the target has
        // survived, even though d3 would capture it.
        p.passes = c.passes;
        const int target = point(p, c.target);
        PNNode node;
        NestedReader nested;
        // The colour is passed as black rather than read from the board, because in the "target
        // gone" case the target point is empty.
        node.evaluate(p, at(p, c.move), black, target, 0, nested);
        EXPECT_EQ(std::make_pair(node.proof, node.disproof), c.numbers) << c.name;
        EXPECT_TRUE(node.evaluated);
    }
}

TEST(Evaluate, SecondCallChangesNothing) {
    const GamePosition p = position_from_rows(atari_rows, white);
    PNNode node;
    NestedReader nested;
    node.evaluate(p, pass_move, black, point(p, "d4"), 0, nested);
    // White d3 captures d4 and would give {pn_infinity, 0} on a new node, so the unchanged {2, 1}
    // shows that the first call stands.
    node.evaluate(p, point(p, "d3"), black, point(p, "d4"), 0, nested);
    EXPECT_EQ(node.proof, 2);
    EXPECT_EQ(node.disproof, 1);
}

// Past 150,000 nodes the curve would give a second-level search of thousands
// of iterations per expansion, and half the tree at 450,000: it is capped.
TEST(NestedBudget, FollowsTheLogisticCurveUpToItsCap) {
    const std::vector<std::pair<int, int>> table = {{0, 0},      {1756, 0},    {1757, 1},
                                                    {5000, 3},   {10000, 6},   {20000, 15},
                                                    {50000, 63}, {100000, 291},
                                                    {140000, 793}, {160000, 1000},
                                                    {450000, 1000}, {2000000, 1000}};
    for (const auto& [nodes, budget] : table) EXPECT_EQ(nested_budget(nodes), budget) << nodes;
}

TEST(Evaluate, NestedSearchStartsAt1757Nodes) {
    const GamePosition p = position_from_rows({".......", ".......", ".......", "...X...",
                                               "...X...", ".......", "......."}, white);
    const int target = p.string_id[point(p, "d4")];
    PNSearch reference(p);
    // A budget of 1 is what a tree of 1757 nodes allows. The search runs on p itself, before a1 is
    // played.
    const auto nested = reference.nested_search(target, 1);
    ASSERT_NE(nested, std::make_pair(2, 6)) << "the fixture must tell the cases apart";
    // At 1756 nodes the budget is still 0, so the plain numbers apply: no eye, and six liberties
    // around d3-d4.
    EXPECT_EQ(evaluate_child(p, point(p, "a1"), target, 1756), std::make_pair(2, 6));
    // One more node and the child takes the numbers of the nested search from its parent position.
    EXPECT_EQ(evaluate_child(p, point(p, "a1"), target, 1757), nested);
}

// A pass is added as the last child when fewer than three legal moves are found. The count is
// taken after illegal moves are dropped: in the last case b1 is suicide for white, so b3 and c3
// are left and the pass joins them, while black can play all three and gets none.
TEST(Expand, PassChildRuleAndFilters) {
    struct ExpandCase {
        const char* name;
        std::vector<std::string> rows;
        int to_move;
        std::vector<std::string> children;
    };
    const std::vector<ExpandCase> cases = {
        {"every candidate suicide", two_eye_rows, white, {"pass"}},
        {"two candidates", two_eye_rows, black, {"b1", "b3", "pass"}},
        {"three candidates", {"X..", "XXX", "X.X"}, black, {"b1", "b3", "c3"}},
        {"two legal of three", {"X..", "XXX", "X.X"}, white, {"b3", "c3", "pass"}},
    };
    for (const auto& c : cases) {
        const GamePosition p = position_from_rows(c.rows, c.to_move);
        PNNode node;
        ExpansionScratch scratch;
        // A tree size of 0 keeps nested searches out of the expansion, and the return value must
        // match the number of children.
        const int count = node.expand(p, black, p.string_id[point(p, "a2")], 0, scratch);
        EXPECT_EQ(count, static_cast<int>(c.children.size())) << c.name;
        EXPECT_EQ(child_moves(p, node), c.children) << c.name;
        EXPECT_TRUE(node.expanded);
        for (const PNNode& child : node.children) EXPECT_TRUE(child.evaluated) << c.name;
    }
}

TEST(Expand, NoChildRepeatsAnEarlierPosition) {
    const std::vector<std::string> rows = {".....", ".....", ".XO..", "XO.O.", ".XO.."};
    GamePosition p = position_from_rows(rows, black);
    p.play_move(black, point(p, "c2"));  // takes b2; white retaking repeats
    // White b2 would take back the stone on c2. The point is also a liberty of the target a2, so
    // its absence below comes from the repetition and not from being out of reach.
    const int target = p.string_id[point(p, "a2")];
    PNNode node;
    ExpansionScratch scratch;
    node.expand(p, black, target, 0, scratch);
    const auto moves = child_moves(p, node);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), "b2"), 0);

    // The same board without that history has the retake.
    const GamePosition fresh = position_from_rows({".....", ".....", ".XO..", "X.XO.", ".XO.."},
                                                  white);
    PNNode other;
    // The scratch buffers from the first expansion are used again, so nothing left in them may
    // affect this one.
    other.expand(fresh, black, fresh.string_id[point(fresh, "a2")], 0, scratch);
    const auto fresh_moves = child_moves(fresh, other);
    EXPECT_EQ(std::count(fresh_moves.begin(), fresh_moves.end(), "b2"), 1);
}

TEST(Expand, OneNestedSearchPerExpansionGivesTheNumbersOfOnePerChild) {
    // Black to save a two-stone string in the middle of the board, every
    // expansion told the tree is large enough for nested searches.
    const GamePosition p = position_from_rows(
        {".........", ".........", "...O.....", "..OXXO...", "...O.....", ".........",
         ".........", ".........", "........."}, black);
    const int target = p.string_id[point(p, "d6")];
    PNSearch search(p);
    search.target_colour = black;
    // The search is set up by hand so that the test can drive single iterations: the target colour
    // and an evaluated root must be in place before the first call to iterate.
    search.set_root(std::make_unique<PNNode>());
    NestedReader unused;
    // With a tree size of 0 the budget is 0, so the reader passed here has nothing to search.
    search.root->evaluate(p, pass_move, black, target, 0, unused);
    constexpr int node_count = 20000;  // budget 15
    int nested_children = 0;
    // Stops early once the root is solved, since there is then nothing left to expand.
    for (int i = 0; i < 40 && !search.root->is_solved(); i++) {
        PNNode* leaf = search.iterate(target, node_count);
        // The work position still stands at the expanded leaf, so its children must be compared
        // before the next iteration moves it.
        for (const PNNode& child : leaf->children) {
            // A separate reader runs a search for this child alone, and its numbers must equal
            // those the child got from the search shared by the whole expansion.
            const auto alone = evaluate_child(search.work_position, child.move, target, node_count);
            ASSERT_EQ(std::make_pair(child.proof, child.disproof), alone) << "iteration " << i;
            // The same child without a nested search. A difference shows that the nested numbers
            // were really used; if there were none, the equality above would say nothing about
            // sharing.
            const auto small = evaluate_child(search.work_position, child.move, target, 0);
            if (alone != small) nested_children++;
        }
    }
    EXPECT_GT(nested_children, 0) << "the nested search must have decided some children";
}
