#include "board/position.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "board/diag.h"
#include "board/zobrist.h"

KomiText read_komi(const std::string& text, int size, float& komi) {
    auto digit = [&text](std::size_t at) {
        return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
    };
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) at++;
    const std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) at++;
    // The words of the numbers that are not finite.
    std::string word;
    for (std::size_t i = at; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); i++) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    if (word == "inf" || word == "infinity" || word == "nan") return KomiText::beyond;

    const std::size_t mantissa = at;
    while (digit(at)) at++;
    bool digits = at > mantissa;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = ++at;
        while (digit(at)) at++;
        digits = digits || at > fraction;
    }
    if (!digits) return KomiText::no_number;
    // An exponent only with its digits.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t e = at + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) e++;
        if (digit(e)) {
            at = e;
            while (digit(at)) at++;
        }
    }
    const double value = std::strtod(text.substr(start, at - start).c_str(), nullptr);
    // Judged as it is kept: a float.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return KomiText::beyond;
    const float kept = static_cast<float>(value);
    if (!komi_fits(kept, size)) return KomiText::beyond;
    komi = kept;
    return KomiText::fits;
}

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
        play_pass(colour);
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

void Position::play_pass() { play_pass(to_move); }

// A pass ends any simple ko: the point may be played again.
void Position::play_pass(int colour) {
    prev_move = last_move;
    move_number++;
    last_move = pass_move;
    ko_vertex = -1;
    if (colour == to_move) hash ^= black_to_move_key;
    to_move = 1 - colour;
    hash ^= zobrist_pass_keys[passes];
    passes = std::min(passes + 1, 4);
    hash ^= zobrist_pass_keys[passes];
}

int Position::play_unhashed(int vertex) {
    if (vertex == pass_move) {
        passes = std::min(passes + 1, 4);
        ko_vertex = -1;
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

// The ko point is set only by a stone that captured one stone, so the stone
// on the last move is the capturer's.
bool Position::is_ko_recapture(int colour, int vertex) const {
    return vertex == ko_vertex && vertex > 0 && last_move > 0 && squares[last_move] == 1 - colour;
}

bool Position::is_legal(int colour, int vertex) const {
    return squares[vertex] == empty_point && !is_suicide(vertex, colour) &&
           !is_ko_recapture(colour, vertex);
}

std::vector<int> Position::legal_moves(int colour) const {
    std::vector<int> moves;
    moves.reserve(empty_count + 1);
    for (int i = 0; i < empty_count; i++) {
        const int v = empty_points[i];
        if (is_ko_recapture(colour, v) || is_suicide(v, colour)) continue;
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
