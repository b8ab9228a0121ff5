#include "sgf/sgf_writer.h"

#include <algorithm>
#include <boost/format.hpp>

#include "board/game.h"

namespace {

char index_letter(int index) {
    return static_cast<char>(index < 26 ? 'a' + index : 'A' + (index - 26));
}

std::string one_decimal(float value) { return (boost::format("%.1f") % value).str(); }

// The setup stones of the first position, column by column from the bottom.
std::string setup_text(const Position& first) {
    std::string stones[2];
    int n = first.size;
    for (int x = 0; x < n; x++) {
        for (int y = 0; y < n; y++) {
            int v = first.vertex_of(x, y);
            int colour = first.squares[v];
            if (colour == black || colour == white) {
                stones[colour] += "[" + vertex_to_sgf(first, v) + "]";
            }
        }
    }
    std::string text;
    if (!stones[black].empty()) text += "AB" + stones[black];
    if (!stones[white].empty()) text += "AW" + stones[white];
    // Readers differ on who moves after setup stones: say it.
    if (!text.empty() || first.to_move == white) text += first.to_move == black ? "PL[B]" : "PL[W]";
    return text;
}

// How many history entries from the first are free handicap stones: black
// stones each raising the handicap count by one. The game keeps them as
// moves that undo takes back; the record sets them up with HA, where readers
// look for them.
std::size_t free_handicap_stones(const Game& game, std::size_t last) {
    std::size_t k = 0;
    while (k < last) {
        const Position& next = game.history[k + 1];
        if (next.handicap != game.history[k].handicap + 1 || next.last_move <= 0 || next.to_move != white) break;
        k++;
    }
    return k;
}

}  // namespace

std::string vertex_to_sgf(const Board& board, int vertex) {
    int n = board.size;
    if (vertex == pass_move || vertex == resign_move) return n <= 19 ? "tt" : "";
    if (vertex < 0 || vertex >= (n + 2) * (n + 2)) return "error";
    int x = vertex % (n + 2) - 1;
    int r = n - vertex / (n + 2);
    if (x < 0 || x >= n || r < 0 || r >= n) return "error";
    return {index_letter(x), index_letter(r)};
}

std::string game_to_sgf(const Game& game, const PositionScore& score) {
    // The moves up to the current one; undone moves are not part of the game.
    std::size_t last = 0;
    if (!game.history.empty()) {
        last = std::min<std::size_t>(std::max(game.move_number, 0), game.history.size() - 1);
    }
    const std::size_t start = game.history.empty() ? 0 : free_handicap_stones(game, last);
    const GamePosition& first = game.history.empty() ? game : game.history[start];
    std::string root = "(;GM[1]FF[4]RU[Chinese]SZ[" + std::to_string(game.size) + "]KM[" +
                       one_decimal(game.komi) + "]PB[Vexlo 0.8.0]PW[Human]";
    if (first.handicap > 0) root += "HA[" + std::to_string(first.handicap) + "]";

    // No empty line: inside a GTP reply it would end the reply early.
    std::string body = setup_text(first);
    if (!body.empty()) body += "\n";
    const Position* end = &first;
    bool resigned = false;
    for (std::size_t k = start + 1; k <= last; k++) {
        const Position& position = game.history[k];
        end = &position;
        if (position.last_move == resign_move) {
            resigned = true;
            break;
        }
        body += position.to_move == white ? ";B[" : ";W[";
        body += vertex_to_sgf(position, position.last_move) + "]";
        if ((k - start) % 10 == 0) body += "\n";
    }

    if (resigned) {
        root += end->to_move == white ? "RE[W+Resign]" : "RE[B+Resign]";
    } else {
        float result = score(*end);
        if (result > 0) {
            root += "RE[B+" + one_decimal(result) + "]";
        } else {
            root += "RE[W+" + one_decimal(result == 0 ? 0.0f : -result) + "]";
        }
    }
    return root + "\n" + body + ")\n";
}
