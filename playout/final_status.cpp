/*
 * Sorts the stones on the board into dead, seki and alive, and lists the strings of one status.
 * One run of the dead-stone playouts decides death; seki is then looked for among the survivors
 * only, and what is left is alive. Seki is kept by string id, so one shared liberty marks every
 * stone of a string.
 */
#include "playout/final_status.h"

#include <algorithm>
#include <vector>

#include "board/game.h"
#include "playout/final_score.h"

namespace {

bool survives(const Game& game, const std::vector<bool>& dead, int v, int colour) {
    return game.squares[v] == colour && !dead[v];
}

// The string ids of surviving strings that share a lasting empty point with
// a surviving string of the other colour.
std::vector<bool> seki_strings(const Game& game, const std::vector<bool>& dead) {
    std::vector<bool> seki(max_vertices + 1, false);
    for (int x = 0; x < game.size; x++) {
        for (int y = 0; y < game.size; y++) {
            const int v = game.vertex_of(x, y);
            // For an empty point, dead means that it ended empty in fewer than 128 of the 256
            // playouts, so it is no lasting liberty.
            if (game.squares[v] != empty_point || dead[v]) continue;
            bool touches[2] = {false, false};
            for (int d = 0; d < 4; d++) {
                const int n = v + game.dirs[d];
                for (int c : {black, white}) touches[c] = touches[c] || survives(game, dead, n, c);
            }
            // Marking waits until both colours are known to touch the point; a string beside its
            // own eye alone is not marked by it.
            if (!touches[black] || !touches[white]) continue;
            for (int d = 0; d < 4; d++) {
                const int n = v + game.dirs[d];
                for (int c : {black, white}) {
                    if (survives(game, dead, n, c)) seki[game.string_id[n]] = true;
                }
            }
        }
    }
    return seki;
}

}  // namespace

std::string final_status_text(const Game& game, StoneStatus status, OwnershipStats& ownership) {
    const std::vector<bool> dead = dead_stones(game, ownership);
    const std::vector<bool> seki = seki_strings(game, dead);
    std::vector<std::string> lines;
    for (int x = 0; x < game.size; x++) {
        for (int y = 0; y < game.size; y++) {
            const int v = game.vertex_of(x, y);
            const int colour = game.squares[v];
            if (colour != black && colour != white) continue;
            StoneStatus own = StoneStatus::alive;
            // dead_stones marks whole strings, so the stones of a string agree here.
            if (dead[v]) {
                own = StoneStatus::dead;
            } else if (seki[game.string_id[v]]) {
                own = StoneStatus::seki;
            }
            if (own == status) lines.push_back(game.string_text(v));
        }
    }
    // A string of three stones was pushed three times; unique drops only adjacent repeats, hence
    // the sort first.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string text;
    for (std::size_t i = 0; i < lines.size(); i++) {
        if (i > 0) text += "\n";
        text += lines[i];
    }
    return text;
}
