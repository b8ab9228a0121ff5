#include "training/balance/balance_targets.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string format_target(const BalanceTarget& target) {
    Board board;
    board.reset(target.size);
    char head[96];
    std::snprintf(head, sizeof(head), "%d %d %.1f %.4f %d", target.index, target.size, target.komi,
                  target.black_value, target.visits);
    std::string line = head;
    for (int move : target.moves) {
        std::string text = board.vertex_to_text(move);
        for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        line += " " + text;
    }
    return line;
}

bool parse_target(const std::string& line, BalanceTarget& target) {
    if (line.empty() || line[0] == '#') return false;
    std::istringstream in(line);
    BalanceTarget t;
    if (!(in >> t.index >> t.size >> t.komi >> t.black_value >> t.visits)) return false;
    if (t.size < 2 || t.size > 25 || !(t.black_value >= 0.0f && t.black_value <= 1.0f)) return false;
    Board board;
    board.reset(t.size);
    for (std::string word; in >> word;) {
        const int vertex = word == "pass" ? pass_move : board.text_to_vertex(word);
        if (vertex == 0) return false;
        t.moves.push_back(vertex);
    }
    target = std::move(t);
    return true;
}

std::vector<BalanceTarget> read_targets(const std::vector<std::string>& files) {
    std::vector<BalanceTarget> targets;
    for (const std::string& file : files) {
        std::ifstream in(file);
        if (!in) throw std::runtime_error(file + ": cannot be read");
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            number++;
            if (line.empty() || line[0] == '#') continue;
            BalanceTarget target;
            if (!parse_target(line, target)) {
                throw std::runtime_error(file + ":" + std::to_string(number) + ": not a position");
            }
            targets.push_back(std::move(target));
        }
    }
    return targets;
}

bool replay_target(const BalanceTarget& target, GamePosition& pos) {
    pos.init(target.size, target.komi);
    int colour = black;
    for (int move : target.moves) {
        if (move == pass_move) {
            pos.play_pass();
        } else {
            if (!pos.is_legal(colour, move)) return false;
            pos.play_move(colour, move);
        }
        colour = 1 - colour;
    }
    return true;
}
