#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/fixed_list.h"
#include "board/hashed_board.h"
#include "board/ko_hash_history.h"

struct PlayoutWeight {
    int32_t vertex;
    float cumulative;
};

// Komi, handicap, passes, ko and the move record above the hashed board.
// Playouts copy this level.
class Position : public HashedBoard {
public:
    void init(int size, float komi);
    void clear();
    void play_move(int colour, int vertex);
    void play_pass();
    // A pass by colour, whichever side is to move: the other colour moves next.
    void play_pass(int colour);
    int play_unhashed(int vertex);
    // Whether colour at vertex retakes the simple ko at once.
    bool is_ko_recapture(int colour, int vertex) const;
    // An empty point that is neither suicide nor the simple-ko recapture.
    bool is_legal(int colour, int vertex) const;
    std::vector<int> legal_moves(int colour) const;
    std::string move_to_text(int vertex) const;
    void display() const;

    float komi;
    int32_t handicap;
    int32_t passes;
    int32_t ko_vertex;
    int32_t move_number;
    int32_t last_move;
    int32_t prev_move;
    FixedList<int32_t, 256> playout_candidates;
    FixedList<PlayoutWeight, 256> playout_weights;
};

// Whether a komi can be played on a board of the size: one beyond the
// board's points cannot change a result, and is refused wherever it comes
// from (the komi command, a record's KM).
inline bool komi_fits(double komi, int size) {
    const double points = static_cast<double>(size) * size;
    return komi >= -points && komi <= points;
}

// What a komi text holds, read the one way for the komi command and a
// record's KM.
enum class KomiText {
    fits,       // a number that komi_fits: stored in komi
    beyond,     // a number beyond the board's points, or inf, nan, 1e400
    no_number,  // nothing that reads as a number: komi untouched
};

// Reads a decimal number at the start of text (white space before it
// allowed; reading stops at the first character that is not part of it, so
// "0x10" reads as 0) and judges it against the board's points.
KomiText read_komi(const std::string& text, int size, float& komi);

// A Position with the ko hashes of every position since init or clear, for
// the positional superko test.
class GamePosition : public Position {
public:
    void init(int size, float komi);
    void clear();
    void play_move(int colour, int vertex);
    void play_pass();
    bool is_superko() const;

    KoHashHistory ko_hash_history;

protected:
    void restart_ko_history();
};
