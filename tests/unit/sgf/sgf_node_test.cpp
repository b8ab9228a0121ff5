#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "board/zobrist.h"
#include "sgf/sgf_node.h"
#include "support/board_invariants.h"
#include "support/position_hash.h"
#include "temp_file.h"

namespace {

// Loads one game text (the part after "(;") into a fresh root.
std::unique_ptr<SgfNode> load(const std::string& text) {
    auto root = std::make_unique<SgfNode>();
    root->load_string(text);
    return root;
}

std::string load_error(const std::string& text) {
    SgfNode root;
    try {
        root.load_string(text);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The node k steps down the main line.
const SgfNode& mainline(const SgfNode& root, int k) {
    const SgfNode* node = &root;
    for (int i = 0; i < k; i++) node = node->first_child();
    return *node;
}

TEST(SgfNode, FreshNodeIsEmpty25x25) {
    SgfNode node;
    EXPECT_EQ(node.position.size, 25);
    EXPECT_FLOAT_EQ(node.position.komi, 7.5f);
    EXPECT_EQ(node.position.to_move, black);
    EXPECT_TRUE(node.children.empty());
    EXPECT_TRUE(node.properties.empty());
}

TEST(SgfNode, MovesFromTheRootPosition) {
    auto root = load("SZ[9]KM[6.5];B[ee];W[cc])");
    const Board& b0 = root->position;
    EXPECT_EQ(b0.size, 9);
    EXPECT_FLOAT_EQ(root->position.komi, 6.5f);
    EXPECT_EQ(b0.to_move, black);
    EXPECT_EQ(b0.stone_count[black] + b0.stone_count[white], 0);

    const GamePosition& p1 = mainline(*root, 1).position;
    EXPECT_EQ(p1.squares[p1.vertex_of(4, 4)], black);
    const GamePosition& p2 = mainline(*root, 2).position;
    EXPECT_EQ(p2.squares[p2.vertex_of(2, 6)], white);  // c7: rows count from the top
    EXPECT_EQ(p2.squares[p2.vertex_of(4, 4)], black);
    EXPECT_EQ(p2.to_move, black);
    EXPECT_FLOAT_EQ(p2.komi, 6.5f);
    EXPECT_EQ(root->mainline_length(), 2);
}

TEST(SgfNode, BoardSize) {
    EXPECT_EQ(load("GM[1];B[aa])")->position.size, 19);  // no SZ: 19
    EXPECT_EQ(load("SZ[19:19])")->position.size, 19);
    EXPECT_EQ(load("SZ[ 13])")->position.size, 13);
    EXPECT_EQ(load("SZ[2])")->position.size, 2);
    EXPECT_EQ(load("SZ[25])")->position.size, 25);
    EXPECT_EQ(load("SZ[9:9])")->position.size, 9);
    // Boards that are not square: columns:rows.
    for (const char* bad : {"SZ[26])", "SZ[1])", "SZ[x])", "SZ[])", "SZ[99999999999999999999])", "SZ[9:11])",
                            "SZ[19:9])", "SZ[9:])", "SZ[9:x])"}) {
        EXPECT_EQ(load_error(bad), "Board size not supported.") << bad;
    }
    // Only the root sets the size.
    auto root = load("SZ[9];B[aa]SZ[13];W[bb])");
    EXPECT_EQ(mainline(*root, 2).position.size, 9);
    EXPECT_EQ(mainline(*root, 2).position.stone_count[black], 1);
}

TEST(SgfNode, NotAGoGame) {
    EXPECT_EQ(load_error("GM[2]SZ[19])"), "SGF Game is not a Go game");
    EXPECT_EQ(load_error("GM[1];B[aa]GM[3])"), "SGF Game is not a Go game");
    EXPECT_EQ(load_error("GM[1]GM[2])"), "");  // the first value counts
}

TEST(SgfNode, KomiSetsKomiOnly) {
    // Komi after setup stones, and in a later node, keeps the board.
    auto root = load("SZ[9]AB[aa][bb]KM[0.5];W[cc]KM[-3];B[dd])");
    const GamePosition& p0 = root->position;
    EXPECT_EQ(p0.stone_count[black], 2);
    EXPECT_FLOAT_EQ(p0.komi, 0.5f);
    const GamePosition& p1 = mainline(*root, 1).position;
    EXPECT_EQ(p1.stone_count[black], 2);
    EXPECT_EQ(p1.stone_count[white], 1);
    EXPECT_FLOAT_EQ(p1.komi, -3.0f);
    EXPECT_EQ(p1.ko_hash_history.size(), p0.ko_hash_history.size() + 1);
    EXPECT_EQ(mainline(*root, 2).position.stone_count[black], 3);
    // A value without a number leaves the komi.
    EXPECT_FLOAT_EQ(load("KM[none])")->position.komi, 7.5f);
    EXPECT_FLOAT_EQ(load("KM[])")->position.komi, 7.5f);
    // The komi command's bound: the board's points.
    EXPECT_FLOAT_EQ(load("SZ[9]KM[-81])")->position.komi, -81.0f);
    EXPECT_EQ(load_error("SZ[9]KM[-500])"), "SGF komi beyond the board's 81 points");
    EXPECT_EQ(load_error("SZ[9];B[aa]KM[81.5])"), "SGF komi beyond the board's 81 points");
}

TEST(SgfNode, HandicapStonesLeaveWhiteToMove) {
    auto root = load("SZ[19]HA[2]AB[dd][pd];W[pp];B[dp])");
    const GamePosition& p0 = root->position;
    EXPECT_EQ(p0.handicap, 2);
    EXPECT_EQ(p0.stone_count[black], 2);
    EXPECT_EQ(p0.to_move, white);
    const GamePosition& p1 = mainline(*root, 1).position;
    EXPECT_EQ(p1.squares[p1.vertex_of(15, 3)], white);
    EXPECT_EQ(mainline(*root, 2).position.stone_count[black], 3);
    EXPECT_EQ(load("HA[3.9])")->position.handicap, 3);
}

TEST(SgfNode, WhiteSetupStonesAfterBlack) {
    auto root = load("SZ[9]AW[ee]AB[aa])");
    EXPECT_EQ(root->position.stone_count[black], 1);
    EXPECT_EQ(root->position.stone_count[white], 1);
    EXPECT_EQ(root->position.to_move, black);  // the last setup colour was white
}

TEST(SgfNode, CompressedPointListsExpand) {
    auto root = load("SZ[9]AB[aa:cc]AW[ig:gi])");
    const GamePosition& p = root->position;
    EXPECT_EQ(p.stone_count[black], 9);
    EXPECT_EQ(p.stone_count[white], 9);
    for (int x = 0; x < 3; x++) {
        for (int y = 6; y < 9; y++) EXPECT_EQ(p.squares[p.vertex_of(x, y)], black);
    }
    for (int x = 6; x < 9; x++) {
        for (int y = 0; y < 3; y++) EXPECT_EQ(p.squares[p.vertex_of(x, y)], white);
    }
    EXPECT_EQ(load("SZ[9]AB[ee:ee])")->position.stone_count[black], 1);
    EXPECT_EQ(load_error("SZ[9]AB[aa:jj])"), "Illegal SGF move");
    EXPECT_EQ(load_error("SZ[9]AB[aa:cc]AW[bb])"), "Illegal move");
}

// A node's AB, AW and AE act as a whole, on the main line and in variations:
// a board with a string without liberties is refused instead of losing the
// string, and one whose string AE frees keeps every stone.
TEST(SgfNode, SetupIsJudgedAsAWhole) {
    for (const char* text : {"SZ[9]AB[aa]AW[ab][ba])", "SZ[9]AW[aa]AB[ab][ba])",
                             "SZ[9]AB[aa][ba]AW[ab][bb][ca])", "SZ[9]AB[aa:ii])",
                             "SZ[9];B[aa];W[ab];AW[ba])", "SZ[9];B[ee];W[aa](;B[bb])(;AB[ab][ba]))"}) {
        EXPECT_EQ(load_error(text), "SGF setup leaves a string without liberties") << text;
    }
    auto root = load("SZ[9]AW[ab][ba];AE[ab]AB[aa];B[ee])");
    const GamePosition& p = mainline(*root, 1).position;
    EXPECT_EQ(p.squares[p.vertex_of(0, 8)], black);
    EXPECT_EQ(p.squares[p.vertex_of(1, 8)], white);
    EXPECT_EQ(p.squares[p.vertex_of(0, 7)], empty_point);
    EXPECT_EQ(board_invariant_error(p), "");
    EXPECT_EQ(p.hash, recomputed_hash(p));
    EXPECT_EQ(mainline(*root, 2).position.stone_count[black], 2);
    // A board all but full, every string with a liberty.
    auto full = load("SZ[9]AB[aa:ih]AW[ii])");
    EXPECT_EQ(full->position.stone_count[black], 72);
    EXPECT_EQ(full->position.stone_count[white], 1);
    EXPECT_EQ(board_invariant_error(full->position), "");
}

TEST(SgfNode, PlayerToMoveKeepsHashInStep) {
    auto root = load("SZ[9]AB[ee]PL[B];B[cc];W[gg])");
    const GamePosition& p0 = root->position;
    EXPECT_EQ(p0.to_move, black);
    EXPECT_EQ(p0.hash, recomputed_hash(p0));
    const GamePosition& p2 = mainline(*root, 2).position;
    EXPECT_EQ(p2.stone_count[black], 2);
    EXPECT_EQ(p2.stone_count[white], 1);
    EXPECT_EQ(p2.hash, recomputed_hash(p2));

    auto white_first = load("SZ[9]PL[W];W[ee])");
    EXPECT_EQ(white_first->position.hash, recomputed_hash(white_first->position));
    EXPECT_EQ(mainline(*white_first, 1).position.stone_count[white], 1);
    // Other values change nothing.
    EXPECT_EQ(load("SZ[9]PL[white])")->position.to_move, black);
}

TEST(SgfNode, MoveOfTheWrongColourIsNotPlayed) {
    auto root = load("SZ[9];W[aa];B[bb];W[cc])");
    const GamePosition& p1 = mainline(*root, 1).position;
    EXPECT_EQ(p1.hash, root->position.hash);
    EXPECT_EQ(p1.move_number, 0);
    // The next node is asked for black again.
    const GamePosition& p2 = mainline(*root, 2).position;
    EXPECT_EQ(p2.stone_count[black], 1);
    EXPECT_EQ(p2.stone_count[white], 0);
}

TEST(SgfNode, PointTexts) {
    SgfNode nine;
    nine.load_string("SZ[9])");
    SgfNode nineteen;
    nineteen.load_string("SZ[19])");
    SgfNode big;
    big.load_string("SZ[21])");
    struct Case {
        const SgfNode& node;
        const char* text;
        int vertex;
    };
    const Case cases[] = {
        {nine, "", pass_move},
        {nine, "tt", pass_move},
        {nineteen, "tt", pass_move},
        {nineteen, "as", nineteen.position.vertex_of(0, 0)},
        {nineteen, "sa", nineteen.position.vertex_of(18, 18)},
        {nineteen, "dd:ff", nineteen.position.vertex_of(3, 15)},
        {big, "tt", big.position.vertex_of(19, 1)},
        {big, "ua", big.position.vertex_of(20, 20)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.node.sgf_to_vertex(c.text), c.vertex) << c.text;
    for (const char* bad : {"a", "ja", "aj", "zz", "A1", "?a"}) {
        EXPECT_THROW(nine.sgf_to_vertex(bad), std::runtime_error) << bad;
    }
    EXPECT_EQ(load_error("SZ[9];B[jj])"), "Illegal SGF move");
    EXPECT_EQ(load_error("SZ[21];B[vv])"), "Illegal SGF move");
}

TEST(SgfNode, PassesAndOccupiedPoints) {
    auto root = load("SZ[19];B[];W[tt];B[aa])");
    EXPECT_EQ(mainline(*root, 2).position.passes, 2);
    EXPECT_EQ(mainline(*root, 3).position.stone_count[black], 1);
    EXPECT_EQ(root->mainline_moves(), (std::vector<int>{pass_move, pass_move,
                                                        root->position.vertex_of(0, 18)}));

    // Setup names points: AB[tt] places nothing and is no move.
    auto setup_pass = load("SZ[19]AB[tt])");
    EXPECT_EQ(setup_pass->position.passes, 0);
    EXPECT_EQ(setup_pass->position.stone_count[black], 0);
    EXPECT_EQ(setup_pass->position.to_move, black);

    EXPECT_EQ(load_error("SZ[9];B[aa];W[aa])"), "Illegal move");
    // A suicide is played: the stone is lifted at once.
    auto suicide = load("SZ[9]AB[ba][ab];W[aa])");
    const GamePosition& p = mainline(*suicide, 1).position;
    EXPECT_EQ(p.squares[p.vertex_of(0, 8)], empty_point);
    EXPECT_EQ(p.to_move, black);
}

TEST(SgfNode, PropertyValues) {
    auto root = load("C[a \\] b \\\\ c]XX[1][2] [3]C[second]  GN [x];B[aa])");
    EXPECT_EQ(*root->property("C"), "a ] b \\ c");
    auto range = root->properties.equal_range("XX");
    std::vector<std::string> values;
    for (auto it = range.first; it != range.second; ++it) values.push_back(it->second);
    EXPECT_EQ(values, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(root->properties.count("C"), 2u);
    EXPECT_EQ(*root->property("GN"), "x");
    // Lower-case letters and stray brackets are ignored; an unclosed value
    // ends at the end of the text.
    auto odd = load("abc SZ[9]] ;B[ee]C[open");
    EXPECT_EQ(odd->position.size, 9);
    EXPECT_EQ(*odd->first_child()->property("C"), "open");
}

TEST(SgfNode, Variations) {
    auto root = load("SZ[9];B[aa](;W[bb];B[cc])(;W[dd]))");
    const SgfNode& b = *root->first_child();
    ASSERT_EQ(b.children.size(), 2u);
    EXPECT_EQ(*b.children[0].property("W"), "bb");
    EXPECT_EQ(*b.children[1].property("W"), "dd");
    EXPECT_EQ(b.children[0].first_child()->position.stone_count[black], 2);
    const GamePosition& second = b.children[1].position;
    EXPECT_EQ(second.stone_count[black], 1);
    EXPECT_EQ(second.squares[second.vertex_of(3, 5)], white);
    EXPECT_EQ(root->mainline_length(), 3);

    // Variations at the root, and a text that ends early.
    auto top = load("SZ[9](;B[aa])(;B[bb];W[cc]")->children;
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1].first_child()->position.stone_count[white], 1);
}

TEST(SgfNode, ErrorInVariationLeavesMainLineFilled) {
    SgfNode root;
    EXPECT_THROW(root.load_string("SZ[9];B[aa](;W[bb];B[cc])(;W[aa];B[dd]))"), std::runtime_error);
    const SgfNode& b = *root.first_child();
    EXPECT_EQ(b.children[0].first_child()->position.stone_count[black], 2);
    // The failing child keeps its parent's position; below it nothing was
    // reached.
    EXPECT_EQ(b.children[1].position.hash, b.position.hash);
    EXPECT_EQ(b.children[1].first_child()->position.size, 25);
}

TEST(SgfNode, StateAfterMoves) {
    auto root = load("SZ[9]AB[aa];W[bb];B[cc];W[dd];B[ee])");
    Game start = root->state_after_moves(0);
    EXPECT_EQ(start.hash, root->position.hash);
    EXPECT_EQ(start.move_number, 0);
    EXPECT_EQ(start.history.size(), 1u);

    Game two = root->state_after_moves(2);
    EXPECT_EQ(two.hash, mainline(*root, 2).position.hash);
    EXPECT_EQ(two.history.size(), 3u);
    EXPECT_EQ(two.history[1].hash, mainline(*root, 1).position.hash);

    Game all = root->state_after_moves(999);
    EXPECT_EQ(all.hash, mainline(*root, 4).position.hash);
    EXPECT_EQ(all.move_number, 4);
    EXPECT_EQ(all.clock.main_time, Game().clock.main_time);
}

TEST(SgfNode, StateAfterMovesPlaysEachMoveWithItsNodesColour) {
    // Two black moves in a row: the game plays both, while the move list
    // changes colour at every node and finds no further move.
    auto root = load("SZ[9];B[aa];B[bb];W[cc];B[dd])");
    Game game = root->state_after_moves(999);
    EXPECT_EQ(game.stone_count[black], 3);
    EXPECT_EQ(game.stone_count[white], 1);
    EXPECT_EQ(game.to_move, white);
    EXPECT_EQ(game.move_number, 4);
    EXPECT_EQ(root->mainline_moves(), std::vector<int>{root->position.vertex_of(0, 8)});
}

TEST(SgfNode, StateAfterMovesPlaysRootMovesFirstAndNodeMovesInFileOrder) {
    struct Case {
        const char* text;
        int moves;
        int black_stones, white_stones, to_move;
    };
    const Case cases[] = {
        {"SZ[9]B[ee];W[cc])", 0, 0, 0, black},
        {"SZ[9]B[ee];W[cc])", 1, 1, 0, white},
        {"SZ[9]B[ee];W[cc])", 999, 1, 1, black},
        {"SZ[9]AB[aa][ii]W[ee];B[cc])", 0, 2, 0, white},
        {"SZ[9]AB[aa][ii]W[ee];B[cc])", 999, 3, 1, white},
        {"SZ[9];W[cc]B[ee];B[gg])", 1, 0, 1, black},
        {"SZ[9];W[cc]B[ee];B[gg])", 2, 1, 1, black},
        {"SZ[9];W[cc]B[ee];B[gg])", 999, 2, 1, white},
        {"SZ[9];B[ee][cc];W[gg])", 1, 1, 0, black},
        {"SZ[9];B[ee][cc];W[gg])", 999, 2, 1, black},
    };
    for (const Case& c : cases) {
        const Game game = load(c.text)->state_after_moves(c.moves);
        EXPECT_EQ(game.stone_count[black], c.black_stones) << c.text << " " << c.moves;
        EXPECT_EQ(game.stone_count[white], c.white_stones) << c.text << " " << c.moves;
        EXPECT_EQ(game.to_move, c.to_move) << c.text << " " << c.moves;
    }
}

TEST(SgfNode, LastMainlineNodeStopsAfter1000Steps) {
    std::string text = "SZ[19]";
    for (int i = 0; i < 1500; i++) text += ";";
    text += ")";
    auto root = load(text);
    EXPECT_EQ(root->mainline_length(), 1500);
    EXPECT_EQ(root->last_mainline_node(), &mainline(*root, 1000));
    EXPECT_EQ(root->first_child()->first_child()->last_mainline_node(), &mainline(*root, 1002));
}

TEST(SgfNode, LoadFileTakesTheNumberedGame) {
    TempFile file("(;SZ[9];B[aa])\n(;SZ[13];B[bb];W[cc])\n");
    SgfNode second;
    second.load_file(file.path(), 1);
    EXPECT_EQ(second.position.size, 13);
    EXPECT_EQ(second.mainline_length(), 2);
    SgfNode beyond;
    EXPECT_THROW(beyond.load_file(file.path(), 2), std::runtime_error);
    SgfNode missing;
    EXPECT_THROW(missing.load_file("/nonexistent/file.sgf", 0), std::runtime_error);
}

TEST(SgfNode, OverLargeTreesAreRefused) {
    const std::string too_large = "SGF game tree over 10000 nodes";
    std::string wide;
    for (int i = 1; i < max_sgf_nodes; i++) wide += "(;)";
    EXPECT_EQ(load_error(wide), "");
    EXPECT_EQ(load_error(wide + "(;)"), too_large);

    std::string deep;
    for (int i = 0; i < 200000; i++) deep += "(;";
    EXPECT_EQ(load_error(deep), too_large);

    // One line may take the whole tree.
    std::string long_line = "SZ[9]";
    for (int i = 1; i < max_sgf_nodes; i++) long_line += i % 2 ? ";B[]" : ";W[]";
    EXPECT_EQ(load_error(long_line), "");
    EXPECT_EQ(load_error(long_line + ";B[]"), too_large);
}

}  // namespace

TEST(SgfNode, PositionsAlongALineShareOneKoHashList) {
    std::string text = "GM[1]SZ[19]";
    for (int i = 0; i < 300; i++) text += i % 2 ? ";W[]" : ";B[]";
    const auto root = load(text + ")");
    const std::vector<uint64_t>* list = mainline(*root, 1).position.ko_hash_history.shared_list();
    ASSERT_NE(list, nullptr);
    for (int k = 1; k <= 300; k++) {
        const KoHashHistory& history = mainline(*root, k).position.ko_hash_history;
        EXPECT_EQ(history.shared_list(), list) << k;
        EXPECT_EQ(history.own_size(), 0u) << k;
        EXPECT_EQ(history.size(), static_cast<size_t>(k + 1)) << k;
    }
}

TEST(SgfNode, ARecordLongerThanTheGameLimitIsRefused) {
    std::string text = "GM[1]SZ[9]";
    for (int i = 0; i < 900; i++) text += i % 2 ? ";W[]" : ";B[]";  // the limit is 810 on 9x9
    const auto root = load(text + ")");
    EXPECT_EQ(root->state_after_moves(800).move_number, 800);
    EXPECT_THROW(root->state_after_moves(900), std::runtime_error);
}
