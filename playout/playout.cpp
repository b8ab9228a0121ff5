#include "playout/playout.h"

#include <cstdlib>

#include "board/rng.h"
#include "playout/ownership.h"
#include "playout/playout_policy.h"
#include "playout/random_draw.h"

Playout::Playout() : valid(false), normalized_score(0.0f), score(0.0f) {}

int mercy_value(const Position& pos) {
    int lead = static_cast<int>(static_cast<float>(pos.handicap) + pos.komi);
    return pos.stone_count[black] - lead - pos.stone_count[white] + 1;
}

VertexSet black_ownership(const Board& board) {
    VertexSet owned;
    for (int v = 0; v < board.num_vertices; v++) {
        int colour = board.squares[v];
        if (colour == black || (colour == empty_point && board.is_eye(black, v))) owned.set(v);
    }
    return owned;
}

namespace {

// The playout loop of Playout::run, with the moves that play_move(pos,
// mover) plays.
template <class MoveFn>
void play_out(Playout& result, Position& pos, bool four_passes, bool mercy_stop, OwnershipStats& ownership,
              MoveFn play_move) {
    const int nn = pos.size * pos.size;
    const int move_limit = 2 * nn;
    const int mercy_margin = nn / 3;
    const int pass_limit = four_passes ? 4 : 2;
    for (int i = 0; pos.passes < pass_limit; i++) {
        if (i >= move_limit) break;
        if (mercy_stop && std::abs(mercy_value(pos)) >= mercy_margin) break;
        int mover = pos.to_move;
        int v = play_move(pos, mover);
        if (i < 30 && v > 0) {
            VertexSet& own = mover == black ? result.black_first_moves : result.white_first_moves;
            const VertexSet& other = mover == black ? result.white_first_moves : result.black_first_moves;
            if (!other.test(v)) own.set(v);
        }
    }

    const float s = pos.quick_score(static_cast<float>(pos.handicap) + pos.komi);
    bool black_won = s > 0.0f;
    if (s == 0.0f) black_won = below_draw(2, global_rng().next()) == 0;
    ownership.add_playout(black_ownership(pos), black_won, pos.num_vertices);

    result.valid = true;
    result.score = s;
    result.normalized_score = s / static_cast<float>(nn);
}

}  // namespace

void Playout::run(Position& pos, bool four_passes, bool mercy_stop, OwnershipStats& ownership) {
    play_out(*this, pos, four_passes, mercy_stop, ownership,
             [](Position& p, int mover) { return play_playout_move(p, mover); });
}

void Playout::run_judgement(Position& pos, OwnershipStats& ownership) {
    play_out(*this, pos, true, false, ownership, [](Position& p, int mover) { return play_judgement_move(p, mover); });
}

void Playout::run_logged(Position& pos, OwnershipStats& ownership, DrawLog& log) {
    play_out(*this, pos, false, true, ownership,
             [&log](Position& p, int mover) { return play_logged_playout_move(p, mover, log); });
}

float mc_win_rate(const Position& pos, int count, OwnershipStats& ownership, float* mean_score) {
    float wins = 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < count; i++) {
        Position copy = pos;
        Playout playout;
        playout.run(copy, true, false, ownership);
        if (playout.normalized_score == 0.0f) {
            wins += 0.5f;
        } else if (playout.normalized_score > 0.0f) {
            wins += 1.0f;
        }
        sum += playout.score;
    }
    const float f = 1.0f / static_cast<float>(count);
    if (mean_score != nullptr) *mean_score = f * sum;
    const float black_rate = f * wins;
    return pos.to_move == black ? black_rate : 1.0f - black_rate;
}
