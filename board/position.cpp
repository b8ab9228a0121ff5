#include "board/position.h"

#include <algorithm>

#include "board/diag.h"
#include "board/zobrist.h"

void Position::init(int n, float new_komi) {
    HashedBoard::reset(n);
    komi = new_komi;
    handicap = 0;
    passes = 0;
    ko_vertex = 0;
    move_number = 0;
    last_move = 0;
    prev_move = 0;
}

void Position::clear() { init(size, komi); }

void Position::play_move(int colour, int vertex) {
    if (vertex == pass_move || vertex == resign_move) {
        play_pass();
        return;
    }
    const int ko = play_stone(colour, vertex);
    move_number++;
    ko_vertex = ko;
    prev_move = last_move;
    last_move = vertex;
    if (colour == to_move) hash ^= black_to_move_key;
    to_move = 1 - colour;
    if (passes > 0) {
        hash ^= zobrist_pass_keys[passes] ^ zobrist_pass_keys[0];
        passes = 0;
    }
}

void Position::play_pass() {
    prev_move = last_move;
    move_number++;
    last_move = pass_move;
    hash ^= black_to_move_key;
    to_move = 1 - to_move;
    hash ^= zobrist_pass_keys[passes];
    passes = std::min(passes + 1, 4);
    hash ^= zobrist_pass_keys[passes];
}

int Position::play_unhashed(int vertex) {
    if (vertex == pass_move) {
        passes = std::min(passes + 1, 4);
    } else {
        ko_vertex = Board::place_stone(to_move, vertex);
        passes = 0;
    }
    prev_move = last_move;
    last_move = vertex;
    move_number++;
    to_move = 1 - to_move;
    return vertex;
}

std::vector<int> Position::legal_moves(int colour) const {
    std::vector<int> moves;
    moves.reserve(empty_count + 1);
    for (int i = 0; i < empty_count; i++) {
        const int v = empty_points[i];
        if (v == ko_vertex || is_suicide(v, colour)) continue;
        moves.push_back(v);
    }
    moves.push_back(pass_move);
    return moves;
}

std::string Position::move_to_text(int vertex) const { return vertex_to_text(vertex); }

void Position::display() const {
    diag_printf("\nPasses: %d            Black (X) Prisoners: %d\n", passes, prisoners[black]);
    diag_printf("%s", to_move == black ? "Black (X) to move" : "White (O) to move");
    diag_printf("    White (O) Prisoners: %d\n", prisoners[white]);
    print(last_move);
    diag_printf("Hash: %llX Ko-Hash: %llX\n\n", static_cast<unsigned long long>(hash),
                static_cast<unsigned long long>(ko_hash));
}

void GamePosition::init(int n, float new_komi) {
    Position::init(n, new_komi);
    restart_ko_history();
}

void GamePosition::clear() {
    Position::clear();
    restart_ko_history();
}

void GamePosition::play_move(int colour, int vertex) {
    if (vertex == pass_move || vertex == resign_move) {
        play_pass();
        return;
    }
    Position::play_move(colour, vertex);
    ko_hash_history.push_back(ko_hash);
}

void GamePosition::play_pass() {
    Position::play_pass();
    ko_hash_history.push_back(ko_hash);
}

bool GamePosition::is_superko() const { return ko_hash_history.repeats_earlier(ko_hash); }

void GamePosition::restart_ko_history() {
    compute_hash();
    ko_hash_history.restart(compute_ko_hash());
}
