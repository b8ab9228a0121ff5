#include "playout/final_status.h"

#include <algorithm>
#include <vector>

#include "board/game.h"

std::string final_status_text(const Game& game, bool alive) {
    const std::vector<bool> dead = game.dead_stones();
    std::vector<std::string> lines;
    for (int x = 0; x < game.size; x++) {
        for (int y = 0; y < game.size; y++) {
            const int v = game.vertex_of(x, y);
            const int colour = game.squares[v];
            if (colour != black && colour != white) continue;
            if (dead[v] != alive) lines.push_back(game.string_text(v));
        }
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string text;
    for (std::size_t i = 0; i < lines.size(); i++) {
        if (i > 0) text += "\n";
        text += lines[i];
    }
    return text;
}
