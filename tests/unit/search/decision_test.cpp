/*
 * Checks how finished search results become a decision: the ranking of root children, resigning,
 * passing, stopping early, and the printed reports. Instead of running a search, the tests hang
 * children with chosen priors, visits and rates on a root and call the deciding method, so the
 * outcome follows from the table numbers. Rates in the tables are Black's, also when White is to
 * move. Many tests compare the stderr text as well, so changing a message or the order of messages
 * breaks them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/prior_sources.h"
#include "search/tree_search.h"
#include "unit/search/search_fixture.h"

namespace {

struct ChildSpec {
    int move;
    float prior;
    int visits;
    // Black's mean result. It is stored as a sum over the visits, so 10 visits at 0.9 become 9.0,
    // and with 0 visits the sum is 0 whatever the rate.
    float black_rate;
};

void add_children(TreeNode& root, const std::vector<ChildSpec>& specs) {
    for (const ChildSpec& s : specs) add_child(root, s.move, s.prior, s.visits, s.visits * double(s.black_rate));
}

// Reads the sibling chain from its head; since sorting relinks that chain, the result is the
// ranking, best move first.
std::vector<int> order_of(const TreeNode& node) {
    std::vector<int> moves;
    for (TreeNode* c = node.child(); c != nullptr; c = c->sibling()) moves.push_back(c->move);
    return moves;
}

TEST(SortChildren, RanksByVisitsThenWinRateAmongTheBusy) {
    struct Case {
        const char* name;
        std::vector<ChildSpec> children;
        std::vector<int> expected;
    };
    // Rate decides only between children that both have enough visits. With 100 and 90 visits the
    // 0.6 child passes the 0.4 one, but 16 visits are less than half of 40, so the 0.9 rate does
    // not help. With 15 against 14 the half is reached, yet both counts are too small and visits
    // decide. A single visit at rate 0 still ranks ahead of unvisited children, which are then
    // ordered 0.5 before 0.2 by prior.
    std::vector<Case> cases = {
        {"more visits beat a better rate", {{1, 0.1f, 10, 0.9f}, {2, 0.1f, 20, 0.1f}}, {2, 1}},
        {"two busy children rank by rate", {{1, 0.1f, 100, 0.4f}, {2, 0.1f, 90, 0.6f}}, {2, 1}},
        {"half the maximum is not enough", {{1, 0.1f, 16, 0.9f}, {2, 0.1f, 40, 0.2f}}, {2, 1}},
        {"fifteen visits are not enough", {{1, 0.1f, 15, 0.2f}, {2, 0.1f, 14, 0.9f}}, {1, 2}},
        {"unvisited last, by prior", {{1, 0.2f, 0, 0.0f}, {2, 0.5f, 0, 0.0f}, {3, 0.01f, 1, 0.0f}}, {3, 2, 1}},
        {"ties keep their order", {{1, 0.3f, 5, 0.5f}, {2, 0.3f, 5, 0.5f}, {3, 0.3f, 0, 0.0f}, {4, 0.3f, 0, 0.0f}},
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TreeNode root(pass_move, 0.0f, 1);
        add_children(root, c.children);
        root.sort_children(black);
        EXPECT_EQ(order_of(root), c.expected) << c.name;
    }
}

TEST(SortChildren, RatesAreForTheGivenColour) {
    TreeNode root(pass_move, 0.0f, 1);
    add_children(root, {{1, 0.1f, 100, 0.4f}, {2, 0.1f, 90, 0.6f}});
    // The same numbers rank {2, 1} for Black. For White the rates are 1 - 0.4 = 0.6 and 1 - 0.6 =
    // 0.4, so move 1 comes first.
    root.sort_children(white);
    EXPECT_EQ(order_of(root), (std::vector<int>{1, 2}));
}

// Holds one game and the search on it. A test prepares the game first, then calls make_search,
// which hands that game to the constructor, then adds children to the new root, and finally calls
// decide.
class BestMove : public ::testing::Test {
protected:
    // A 19x19 game at the given move number, the opponent's last move a stone.
    void set_up(int colour, int move_number) {
        // Only the fields are set and no stone is played: the board stays empty while the game
        // counts as being at the given move.
        game = new_game(19);
        game.to_move = colour;
        game.move_number = move_number;
        game.last_move = vertex_at(19, "d4");
    }

    // Runs the decision with stderr captured; output is overwritten by each call, so it must be
    // read before the next one.
    int decide(int flags) {
        testing::internal::CaptureStderr();
        int move = search->best_move(flags);
        output = testing::internal::GetCapturedStderr();
        return move;
    }

    void make_search() {
        SearchSettings settings = default_settings();
        // Each call replaces the search and with it the root, so children and chosen_win_rate from
        // an earlier case cannot leak into the next.
        search.reset(new TreeSearch(game, settings, memory, sources.for_search(settings, game.size)));
    }

    // The declaration order matters: sources is built from memory, and search, declared after the
    // three objects it is given, is destroyed before them.
    Game game;
    SearchMemory memory;
    PriorSources sources{memory};
    std::unique_ptr<TreeSearch> search;
    std::string output;
};

TEST_F(BestMove, ResignNeedsLowRateManyVisitsAndALateMove) {
    struct Case {
        int move_number;
        float rate;
        int visits;
        int flags;
        bool resigns;
    };
    // The first row resigns and each later row changes one value. Move 120, rate 0.16 or 90 visits
    // is enough to play on, which pins the move limit between 120 and 121 and the visit limit
    // between 90 and 91. never_resign_flag blocks resigning, while avoid_pass_flag has no
    // influence on it.
    for (Case c : {Case{121, 0.10f, 91, 0, true}, Case{120, 0.10f, 91, 0, false}, Case{121, 0.16f, 91, 0, false},
                   Case{121, 0.10f, 90, 0, false}, Case{121, 0.10f, 91, never_resign_flag, false},
                   Case{121, 0.10f, 91, avoid_pass_flag, true}}) {
        set_up(black, c.move_number);
        make_search();
        int q16 = vertex_at(19, "q16");
        add_children(search->root, {{q16, 0.5f, c.visits, c.rate}, {vertex_at(19, "c3"), 0.1f, 0, 0.0f}});
        int move = decide(c.flags);
        EXPECT_EQ(move, c.resigns ? resign_move : q16) << "move " << c.move_number << " rate " << c.rate;
        EXPECT_EQ(output.find("Score looks bad. Resigning.\n") != std::string::npos, c.resigns);
        // The rate is recorded even when the answer is to resign, so a caller can still read it.
        EXPECT_FLOAT_EQ(search->chosen_win_rate, c.rate);
    }
}

TEST_F(BestMove, WhiteRatesAreTurned) {
    set_up(white, 200);
    make_search();
    int q16 = vertex_at(19, "q16");
    // Black's 0.95 is 1 - 0.95 = 0.05 for White, low enough to resign; without the turn White
    // would give up a won game.
    add_children(search->root, {{q16, 0.5f, 100, 0.95f}});
    EXPECT_EQ(decide(0), resign_move);
    EXPECT_NEAR(search->chosen_win_rate, 0.05f, 1e-5);
}

// The resign test looks at the move the avoid-pass rule picked, not at the
// pass ranked first.
TEST_F(BestMove, ResignTestReadsTheChosenMove) {
    struct Case {
        int other_visits;
        bool resigns;
    };
    // Pass has 100 visits and a rate of 0.10 in both rows, enough to resign on its own. It also
    // stays first at 95 visits for q16, since 0.10 beats 0.05. Only q16's visits differ, 50 being
    // too few and 95 enough, so the differing results show which child the test reads.
    for (Case c : {Case{50, false}, Case{95, true}}) {
        set_up(black, 200);
        make_search();
        int q16 = vertex_at(19, "q16");
        add_children(search->root, {{pass_move, 0.5f, 100, 0.10f}, {q16, 0.1f, c.other_visits, 0.05f}});
        int move = decide(avoid_pass_flag);
        EXPECT_NE(output.find("Preferring not to pass.\n"), std::string::npos);
        EXPECT_EQ(move, c.resigns ? resign_move : q16) << "other visits " << c.other_visits;
    }
}

TEST_F(BestMove, AvoidPassFlag) {
    set_up(black, 10);
    make_search();
    int q16 = vertex_at(19, "q16");
    // q16 is taken although it has no visits: the flag prefers any other child to the pass, and no
    // resign message follows.
    add_children(search->root, {{pass_move, 0.5f, 100, 0.6f}, {q16, 0.1f, 0, 0.0f}});
    EXPECT_EQ(decide(avoid_pass_flag), q16);
    EXPECT_EQ(output, "Preferring not to pass.\n");

    // A new search is needed for a root whose only child is the pass; with nothing to switch to,
    // the flag gives way.
    make_search();
    add_children(search->root, {{pass_move, 0.5f, 100, 0.6f}});
    EXPECT_EQ(decide(avoid_pass_flag), pass_move);
    EXPECT_EQ(output, "Pass is the only acceptable move.\n");
}

TEST_F(BestMove, UnvisitedBestChildIsReturnedAsIs) {
    set_up(black, 200);
    make_search();
    // Prior ranks the pass first. Without visits there is no rate to judge, so the decision ends
    // before the avoid-pass and resign rules, even with the flag set and at move 200.
    add_children(search->root, {{pass_move, 0.5f, 0, 0.0f}, {vertex_at(19, "q16"), 0.1f, 0, 0.0f}});
    EXPECT_EQ(decide(avoid_pass_flag), pass_move);
    EXPECT_EQ(output, "");
    EXPECT_FLOAT_EQ(search->chosen_win_rate, 0.0f);
}

// After the opponent's pass on an empty 5x5 board with komi 7.5 (final
// score W+7.5) white passes out and black plays on.
TEST_F(BestMove, PassDecisionAfterOpponentPassFollowsTheFinalScore) {
    struct Case {
        int colour;
        int best;  // 0: a stone ranks first, 1: pass ranks first
        int expected;
        const char* lines;
    };
    game = new_game(5);
    int c3 = vertex_at(5, "c3");
    // The first line of each text comes from weighing an answer to the opponent's pass, before the
    // chosen move is looked at. For White it turns even a top-ranked stone into a pass. For Black
    // it changes nothing, so a top-ranked pass is weighed again on its own and gives way to c3,
    // the next child.
    std::vector<Case> cases = {
        {white, 0, pass_move, "Passing wins, I'll pass out\nPassing wins :-)\n"},
        {white, 1, pass_move, "Passing wins, I'll pass out\nPassing wins :-)\n"},
        {black, 0, c3, "Passing loses, I'll play on\n"},
        {black, 1, c3, "Passing loses, I'll play on\nPassing loses :-(\nAvoiding pass because it loses.\n"},
    };
    for (const Case& c : cases) {
        game = new_game(5);
        game.play_pass();
        // Overwriting the side to move lets the same position, with a pass just played, serve both
        // colours.
        game.to_move = c.colour;
        make_search();
        if (c.best == 0) {
            // The rates are equal, so 100 visits against 50 decide which child ranks first.
            add_children(search->root, {{c3, 0.5f, 100, 0.5f}, {pass_move, 0.1f, 50, 0.5f}});
        } else {
            add_children(search->root, {{pass_move, 0.5f, 100, 0.5f}, {c3, 0.1f, 50, 0.5f}});
        }
        EXPECT_EQ(decide(0), c.expected);
        EXPECT_EQ(output, c.lines);
    }
}

TEST_F(BestMove, LosingPassWithoutAlternative) {
    game = new_game(5);
    game.to_move = black;
    make_search();
    // The opponent has not passed here, so only the check of the chosen pass speaks. The pass
    // loses by the komi, but it is the only child and is returned all the same.
    add_children(search->root, {{pass_move, 0.5f, 100, 0.5f}});
    EXPECT_EQ(decide(0), pass_move);
    EXPECT_EQ(output, "Passing loses :-(\nNo alternative to passing.\n");
}

TEST(EarlyExit, Table) {
    SearchMemory memory;
    PriorSources sources(memory);
    struct Case {
        const char* name;
        std::vector<ChildSpec> children;
        bool allowed;
        const char* message;
    };
    // A lone visited child allows the exit silently, even at 10 visits. Otherwise the best child
    // must be clearly ahead of the next, or its rate must be so near 0 or 1 that the choice hardly
    // matters. The pair 0.6 and 0.55 at about 100 visits meets neither condition.
    std::vector<Case> cases = {
        {"no children", {}, false, ""},
        {"first unvisited", {{1, 0.5f, 0, 0.0f}, {2, 0.4f, 0, 0.0f}}, false, ""},
        {"single visited", {{1, 0.5f, 10, 0.5f}, {2, 0.4f, 0, 0.0f}}, true, ""},
        {"separated", {{1, 0.5f, 1000, 0.8f}, {2, 0.4f, 500, 0.5f}}, true, "Allowing early exit: low: "},
        {"lost anyway", {{1, 0.5f, 100, 0.05f}, {2, 0.4f, 90, 0.04f}}, true, "Allowing early exit: score: "},
        {"won anyway", {{1, 0.5f, 100, 0.97f}, {2, 0.4f, 90, 0.9f}}, true, "Allowing early exit: score: "},
        {"open", {{1, 0.5f, 100, 0.6f}, {2, 0.4f, 90, 0.55f}}, false, ""},
    };
    for (const Case& c : cases) {
        Game game = new_game(9);
        TreeSearch search(game, default_settings(), memory, sources.for_search(default_settings(), game.size));
        add_children(search.root, c.children);
        testing::internal::CaptureStderr();
        EXPECT_EQ(search.early_exit_allowed(), c.allowed) << c.name;
        std::string out = testing::internal::GetCapturedStderr();
        // rfind with position 0 matches only at the start, so this is a prefix test. An empty
        // message would match any text, which is why the next check demands empty output for it.
        EXPECT_EQ(out.rfind(c.message, 0), 0u) << c.name << ": " << out;
        if (std::string(c.message).empty()) {
            EXPECT_EQ(out, "") << c.name;
        }
    }
}

TEST(EarlyExit, SeparatedMessageShowsBothBounds) {
    SearchMemory memory;
    PriorSources sources(memory);
    Game game = new_game(9);
    TreeSearch search(game, default_settings(), memory, sources.for_search(default_settings(), game.size));
    add_children(search.root, {{1, 0.5f, 1000, 0.8f}, {2, 0.4f, 500, 0.5f}});
    testing::internal::CaptureStderr();
    search.early_exit_allowed();
    // The numbers fit a margin of 1.5 / sqrt(visits): 0.8 - 1.5 / sqrt(1000) = 0.7526 and 0.5 +
    // 1.5 / sqrt(500) = 0.5671. The lower bound of the best child lies above the upper bound of
    // the other, so they count as separated.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Allowing early exit: low: 75.256585% > high: 56.708204%\n");
}

// The score term of the values can push them past 0-1: the reports show
// them as win rates within 0-100%.
TEST(Reports, WinRatesStayWithinPercent) {
    SearchMemory memory;
    PriorSources sources(memory);
    Game game = new_game(9);
    TreeSearch search(game, default_settings(), memory, sources.for_search(default_settings(), game.size));
    search.root.counters().visits = 200;
    // The mean is 206 / 200 = 1.03, which must be printed as 100.00%. The children test both ends:
    // 1.04 is cut to 100.00% and -0.03 to 0.00%.
    search.root.counters().black_value_sum = 200 * 1.03;
    TreeNode* high = add_child(search.root, vertex_at(9, "e5"), 0.5f, 100, 100 * 1.04);
    add_child(search.root, vertex_at(9, "d4"), 0.4f, 100, 100 * -0.03);
    // 110 / 100 = 1.10, so the R column has to be limited separately from the U column.
    high->counters().amaf_wins = 110.0;
    high->counters().amaf_visits = 100;
    testing::internal::CaptureStderr();
    search.print_stats(game, search.root);
    search.print_analysis_line();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("  e5 ->     100 (U: 100.00%) (R: 100.00%:     100)"), std::string::npos) << out;
    EXPECT_NE(out.find("  d4 ->     100 (U:  0.00%)"), std::string::npos) << out;
    EXPECT_NE(out.find("100 visits, score 100.00% (from 100.00%)"), std::string::npos) << out;
    EXPECT_NE(out.find("Nodes: 200, Win: 100.00%"), std::string::npos) << out;
}

TEST(ObviousMove, NeedsNetworkADominantPriorAndNoPass) {
    SearchMemory memory;
    PriorSources sources(memory);
    struct Case {
        bool network;
        bool after_pass;
        std::vector<float> priors;
        bool obvious;
    };
    // A single prior of 0.6 is enough, with or without a rival at 0.1. The 0.4 row fails although
    // it is four times its rival, so the ratio alone does not decide. Without the network, after a
    // pass or without children no move is obvious.
    for (Case c : {Case{true, false, {0.6f}, true}, Case{true, false, {0.6f, 0.1f}, true},
                   Case{true, false, {0.4f, 0.1f}, false}, Case{false, false, {0.6f, 0.1f}, false},
                   Case{true, true, {0.6f, 0.1f}, false}, Case{true, false, {}, false}}) {
        Game game = new_game(19);
        if (c.after_pass) game.play_pass();
        TreeSearch search(game, default_settings(), memory, sources.for_search(default_settings(), game.size));
        // Set after construction, so it overrides whatever the settings chose.
        search.use_network = c.network;
        for (size_t i = 0; i < c.priors.size(); i++) add_child(search.root, 100 + int(i), c.priors[i]);
        EXPECT_EQ(search.is_obvious_move(), c.obvious);
    }
}

}  // namespace
