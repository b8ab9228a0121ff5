/*
 * Runs whole searches on 7x7 and 9x9 boards and checks what they leave behind: visits at the root,
 * the answer, the report on standard error, and the hash, clock and move number of the game. A
 * search test sets up its SearchMemory first, then the prior source, settings and game, and last
 * the TreeSearch that works on them. Visit counts are mostly compared with what the table held
 * before the search, because a root can start from stored statistics. Standard error is captured
 * around the search calls, both to read the report and to keep it out of the test log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "network/neural_net.h"
#include "search/prior_sources.h"
#include "search/search_commands.h"
#include "search/transposition_table.h"
#include "search/tree_search.h"
#include "unit/search/search_fixture.h"

namespace {

// Visits the table already holds for this position.
int stored_visits(const SearchMemory& memory, const GamePosition& pos) {
    return memory.transposition.stored_visits(pos.hash);
}

// Accepts a pass and a resignation before the board is indexed, since neither is a point. The
// point must still be empty because think only returns its move and does not play it; ko and
// suicide are not checked here.
bool is_legal_answer(const Game& game, int move) {
    if (move == pass_move || move == resign_move) return true;
    return move > 0 && game.squares[move] == empty_point;
}

// Six moves, black first, so black is to move again and move_number is 6, which later checks build
// on. The points also fit a 7x7 board, where g7 is the far corner. Flipping with 1 - colour relies
// on the two colours being 0 and 1.
Game middle_game(int size) {
    Game game = new_game(size);
    const char* moves[] = {"c3", "g7", "c7", "g3", "e5", "d6"};
    int colour = black;
    for (const char* m : moves) {
        game.play(colour, vertex_at(size, m));
        colour = 1 - colour;
    }
    return game;
}

TEST(Think, CallingThreadRunsPlayoutLimitPlusOne) {
    SearchMemory memory;
    PriorSources sources(memory);
    SearchSettings settings = test_settings(1, 1000);
    Game game = middle_game(9);
    set_side_to_move(game, black);
    int before = stored_visits(memory, game);
    NeuralNet::get();  // its start-up report comes first, as in the engine
    TreeSearch search(game, settings, memory, sources.for_search(settings, game.size));
    testing::internal::CaptureStderr();
    int move = search.think(black, 0);
    std::string out = testing::internal::GetCapturedStderr();
    // With one thread the count is exact: a limit of 1000 adds 1001 visits to whatever the root
    // took over from the table.
    EXPECT_EQ(search.root.visit_count(), before + 1001);
    EXPECT_TRUE(is_legal_answer(game, move));
    // rfind from position 0 can match only at the very start, so this is a prefix test. Other
    // output inside the capture, such as the network's start-up report, would make it fail.
    EXPECT_EQ(out.rfind("MC winrate=", 0), 0u);
    EXPECT_NE(out.find("===================================="), std::string::npos);
    EXPECT_NE(out.find(" visits, "), std::string::npos);
}

// The game has black to move but white is asked for. think must switch the side to move and toggle
// its key in the hash, or positions would be stored and looked up under the wrong side. The move
// number stays 6 because no move is played.
TEST(Think, MakesTheColourToMoveAndKeepsTheHashInStep) {
    SearchMemory memory;
    PriorSources sources(memory);
    SearchSettings settings = test_settings(1, 20);
    Game game = middle_game(9);
    ASSERT_EQ(game.to_move, black);
    uint64_t hash = game.hash;
    TreeSearch search(game, settings, memory, sources.for_search(settings, game.size));
    testing::internal::CaptureStderr();
    search.think(white, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.to_move, white);
    EXPECT_EQ(game.hash, hash ^ black_to_move_key);
    EXPECT_EQ(game.move_number, 6);
}

// Canadian byo-yomi with the block's time used up: a zero budget still
// searches once and the move costs one stone of the block.
TEST(Think, ZeroBudgetSearchesOnceAndChargesTheClock) {
    SearchMemory memory;
    PriorSources sources(memory);
    // The playout limit is far out of reach, so only the clock can end this search.
    SearchSettings settings = test_settings(1, 1000000);
    Game game = middle_game(9);
    game.set_time_control(0, 30000, 25, 0);
    // Black has no time left for a full block of 25 stones; one move must bring the stones to 24.
    game.clock.adjust_time(black, 0, 25);
    int before = stored_visits(memory, game);
    TreeSearch search(game, settings, memory, sources.for_search(settings, game.size));
    testing::internal::CaptureStderr();
    search.think(black, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(search.root.visit_count(), before + 1);
    EXPECT_EQ(game.clock.stones_left[black], 24);
}

// After two passes in a row the root gets no children, so there is nothing to choose between. The
// answer is a pass, the clock keeps its 25 stones and its 30000, and the separator line of a
// normal report does not appear.
TEST(Think, RootWithoutChildrenPassesAtOnceWithoutCharging) {
    SearchMemory memory;
    PriorSources sources(memory);
    SearchSettings settings = test_settings(1, 1000000);
    Game game = middle_game(9);
    game.play(black, pass_move);
    game.play(white, pass_move);
    game.set_time_control(0, 30000, 25, 0);
    TreeSearch search(game, settings, memory, sources.for_search(settings, game.size));
    testing::internal::CaptureStderr();
    int move = search.think(black, 0);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(move, pass_move);
    EXPECT_EQ(game.clock.stones_left[black], 25);
    EXPECT_EQ(game.clock.remaining[black], 30000);
    EXPECT_EQ(out.find("===================================="), std::string::npos);
    EXPECT_FLOAT_EQ(search.chosen_win_rate, 0.0f);
}

TEST(Think, WorkersAddSimulations) {
    SearchMemory memory;
    PriorSources sources(memory);
    SearchSettings settings = test_settings(4, 400);
    Game game = middle_game(9);
    int before = stored_visits(memory, game);
    TreeSearch search(game, settings, memory, sources.for_search(settings, game.size));
    testing::internal::CaptureStderr();
    int move = search.think(black, 0);
    testing::internal::GetCapturedStderr();
    // The calling thread alone accounts for 401 visits; the other threads add a number that
    // depends on timing, so only a lower bound can be checked.
    EXPECT_GE(search.root.visit_count(), before + 401);
    EXPECT_GT(search.node_count.load(), 0);
    EXPECT_TRUE(is_legal_answer(game, move));
}

TEST(Ponder, SearchesUntilStoppedAndLeavesTheGameAlone) {
    SearchMemory memory;
    PriorSources sources(memory);
    // A playout limit of 1 would end a normal search almost at once; the 300 visits expected below
    // show that pondering does not stop at it.
    SearchSettings settings = test_settings(4, 1);
    Game game = middle_game(9);
    uint64_t hash = game.hash;
    int before = stored_visits(memory, game);
    int polls = 0;
    TreeSearch search(game, settings, memory, sources.for_search(settings, game.size));
    testing::internal::CaptureStderr();
    // The condition turns true on its 300th call and would be false again on a 301st, so polls ==
    // 300 also shows that it is not asked again after saying stop. The counter is a plain int,
    // which requires the calls to come from one thread at a time.
    search.ponder_until([&] { return ++polls == 300; });
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(polls, 300);
    EXPECT_GE(search.root.visit_count(), before + 300);
    EXPECT_TRUE(search.root.has_children());
    EXPECT_EQ(game.hash, hash);
    EXPECT_EQ(game.move_number, 6);
    EXPECT_NE(out.find(" nodes\n\n"), std::string::npos);
    // The table already answers with the pondered visits while the search object is alive, so a
    // following search can start from them.
    EXPECT_GT(stored_visits(memory, game), before);
}

// An evaluator of our own: the given points share most of the prior, the
// other playable points the rest, the pass nothing. It counts its calls.
class FakePriors : public PriorSource {
public:
    FakePriors(std::vector<int> favoured, bool network) : favoured(std::move(favoured)), network(network) {}
    bool from_network() const override { return network; }
    // Scores the position and calls done before returning, so no evaluation is ever pending. The
    // call counters are plain ints, which is enough because the tests using this class search with
    // one thread.
    void score_moves(const Position& pos, bool root, const MovesScored& done) override {
        (root ? roots : inner)++;
        ScoredMoveList moves;
        for (int i = 0; i < pos.empty_count; i++) {
            int v = pos.empty_points[i];
            // Leaves out the ko point, the mover's own eyes and suicide, so the tree gets no child
            // for them.
            if (v == pos.ko_vertex || !pos.not_own_eye(v) || pos.is_suicide(v, pos.to_move)) continue;
            bool chosen = std::find(favoured.begin(), favoured.end(), v) != favoured.end();
            // The favoured points divide 0.9 between them: one gets 0.9, two get 0.45 each. Each
            // other point gets 0.001, so 74 of them add up to only 0.074. The sum is not scaled to
            // 1.
            moves.push_back({chosen ? 0.9f / favoured.size() : 0.001f, v});
        }
        // The pass is added last and unconditionally, so the list is not empty even when no point
        // is playable.
        moves.push_back({0.0f, pass_move});
        done(pos, moves);
    }

    // Evaluations asked for the root and for the nodes below it, counted apart.
    int roots = 0;
    int inner = 0;

private:
    std::vector<int> favoured;
    bool network;
};

// One point with nearly all of a network's prior is played after a single
// simulation; the feature model's priors never make a move obvious.
TEST(FakePriors, OnePointWithTheNetworksPriorIsPlayedAtOnce) {
    for (bool network : {true, false}) {
        SearchMemory memory;
        SearchSettings settings = test_settings(1, 300);
        Game game = middle_game(9);
        int a1 = vertex_at(9, "a1");
        FakePriors priors({a1}, network);
        TreeSearch search(game, settings, memory, priors);
        testing::internal::CaptureStderr();
        int move = search.think(black, 0);
        testing::internal::GetCapturedStderr();
        // The root is evaluated once per search, whichever kind of source answers.
        EXPECT_EQ(priors.roots, 1) << network;
        if (network) {
            EXPECT_EQ(move, a1);
            EXPECT_EQ(search.root.visit_count(), 1);
        } else {
            // The same priors without the network flag give the full search, 300 + 1 visits, so
            // from_network alone makes the difference.
            EXPECT_EQ(search.root.visit_count(), 301);
            EXPECT_GT(priors.inner, 0);
        }
    }
}

// Two first-line points share a network's prior: the search spends nearly
// all its visits there, however poor the playouts find them.
TEST(FakePriors, NetworkSearchSpendsItsVisitsWhereThePriorIs) {
    SearchMemory memory;
    SearchSettings settings = test_settings(1, 500);
    Game game = middle_game(9);
    int a1 = vertex_at(9, "a1"), j9 = vertex_at(9, "j9");
    FakePriors priors({a1, j9}, true);
    // A fixed seed makes the playouts repeatable, which the visit share checked below depends on.
    fix_rng_seed(1);
    TreeSearch search(game, settings, memory, priors);
    testing::internal::CaptureStderr();
    // Corner moves may do badly in the playouts, so resigning is switched off to get a point as
    // the answer.
    int move = search.think(black, never_resign_flag);
    testing::internal::GetCapturedStderr();
    int favoured = 0, all = 0;
    for (TreeNode* c = search.root.child(); c != nullptr; c = c->sibling()) {
        all += c->visit_count();
        if (c->move == a1 || c->move == j9) favoured += c->visit_count();
    }
    EXPECT_TRUE(move == a1 || move == j9) << move;
    // Multiplying before dividing keeps the integer bound meaningful: of 500 child visits, 485
    // must be on the two points.
    EXPECT_GE(favoured, all * 97 / 100) << favoured << " of " << all;
    EXPECT_GT(priors.inner, 0);
}

// A child whose move recreates an earlier position is marked invalid when a
// simulation first plays it; the playout is credited to its parent.
TEST(PlaySimulation, SuperkoChildIsInvalidatedAndParentCredited) {
    SearchMemory memory;
    PriorSources sources(memory);
    SearchSettings settings = test_settings(1, 1);
    Game game = middle_game(7);
    int repeat = vertex_at(7, "b2");
    // Rewrites the history so that it holds the position b2 would lead to, followed by the current
    // one. Playing b2 then repeats an earlier position without a real ko fight on the board.
    game.ko_hash_history.restart(game.ko_hash_after(game.to_move, repeat));
    game.ko_hash_history.push_back(game.ko_hash);
    TreeSearch search(game, settings, memory, sources.for_search(settings, game.size));
    // The repeating move has all the prior and comes first, so the simulation tries it before the
    // pass.
    TreeNode* child = add_child(search.root, repeat, 1.0f);
    add_child(search.root, pass_move, 0.0f);
    search.root.counters().visits = 5;  // above the threshold, below anything stored
    // play_simulation plays its moves on the position it is given, so it gets a copy and the game
    // stays as it was.
    GamePosition position = game;
    // The root takes over stored statistics only when they have more visits than its own 5, so the
    // larger number is the starting point.
    int before = std::max(5, stored_visits(memory, game));
    search.play_simulation(position, search.root);
    EXPECT_FALSE(child->is_valid());
    // The refused child gains no visit, while the root still gains one: the simulation is not
    // lost.
    EXPECT_EQ(child->visit_count(), 0);
    EXPECT_EQ(search.root.visit_count(), before + 1);
}

TEST(SearchCommands, PlayAndGoPlayTheAnswer) {
    SearchMemory memory;
    PriorSources sources(memory);
    SearchSettings settings = test_settings(2, 50);
    Game game = middle_game(9);
    testing::internal::CaptureStderr();
    int move = search_and_play(game, settings, memory, sources.for_search(settings, game.size), black, 0);
    go_command(game, settings, memory, sources.for_search(settings, game.size));
    testing::internal::GetCapturedStderr();
    // One move from each call takes the number from 6 to 8 and the turn back to black.
    EXPECT_EQ(game.move_number, 8);
    // A pass or a resignation puts no stone on the board, so there is nothing to look up.
    if (move > 0) {
        EXPECT_EQ(game.squares[move], black);
    }
    EXPECT_EQ(game.to_move, black);
}

TEST(SearchCommands, NoPonderAfterResignationOrWhenOff) {
    SearchMemory memory;
    PriorSources sources(memory);
    SearchSettings settings = test_settings(1, 1);
    Game game = middle_game(9);
    // A ponder search would report on standard error and wait for input.
    game.play(black, resign_move);
    const uint64_t hash = game.hash;
    testing::internal::CaptureStderr();
    ponder_after_reply(game, settings, memory, sources.for_search(settings, game.size));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(game.hash, hash);
    settings.ponder = false;
    // A real move now follows the resignation, so from here only the switched-off setting can keep
    // pondering from starting.
    game.play(white, vertex_at(9, "a1"));
    const int moves = game.move_number;
    testing::internal::CaptureStderr();
    ponder_after_reply(game, settings, memory, sources.for_search(settings, game.size));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(game.move_number, moves);
}

TEST(SearchCommands, AutoStopsAfterTwoPassesYetPlaysOnce) {
    SearchMemory memory;
    PriorSources sources(memory);
    SearchSettings settings = test_settings(1, 10);
    Game game = middle_game(9);
    game.play(black, pass_move);
    game.play(white, pass_move);
    testing::internal::CaptureStderr();
    auto_command(game, settings, memory, sources.for_search(settings, game.size));
    testing::internal::GetCapturedStderr();
    // Six moves and two passes make 8, and the ninth is the one move played before the command
    // stops. It is a pass, since two passes leave the root without children.
    EXPECT_EQ(game.move_number, 9);
    EXPECT_EQ(game.last_move, pass_move);
}

// Clearing the pass count must leave the hash alone, or statistics stored for this position would
// no longer be found.
TEST(SearchCommands, CleanupForgetsPasses) {
    Game game = middle_game(9);
    game.play(black, pass_move);
    uint64_t hash = game.hash;
    clear_pass_count(game);
    EXPECT_EQ(game.passes, 0);
    EXPECT_EQ(game.hash, hash);
}

}  // namespace
