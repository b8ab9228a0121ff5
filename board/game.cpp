#include "board/game.h"

#include "board/zobrist.h"

Game::Game() : clock(19, 180000, 0, 25, 0) {}

void Game::init(int n) {
    GamePosition::init(n, 7.5f);
    restart_history();
    clock.moves_expected = expected_moves(n);
    clock.reset();
}

void Game::clear_board() {
    GamePosition::clear();
    restart_history();
    clock.reset();
}

void Game::set_time_control(int main_time, int byo_time, int byo_stones, int byo_periods) {
    clock = Clock(size, main_time, byo_time, byo_stones, byo_periods);
}

void Game::set_komi(float new_komi) {
    komi = new_komi;
    for (GamePosition& entry : history) entry.komi = new_komi;
}

void Game::set_handicap(int stones) {
    handicap = stones;
    if (move_number < static_cast<int>(history.size())) history[move_number].handicap = stones;
}

bool Game::play(int colour, int vertex) {
    if (move_limit_reached()) return false;
    play_move(colour, vertex);
    if (vertex == resign_move) last_move = resign_move;
    if (static_cast<int>(history.size()) > move_number) {
        history.erase(history.begin() + move_number, history.end());
    }
    // After an undo the new move starts a new line: the earlier positions
    // move to its list, and the list they leave is freed.
    if (ko_hash_history.share()) {
        for (GamePosition& entry : history) entry.ko_hash_history.share_list_of(ko_hash_history);
    }
    history.push_back(*this);
    return true;
}

bool Game::play_text_move(const std::string& colour_text, const std::string& vertex_text) {
    int colour;
    if (colour_text == "w" || colour_text == "white") {
        colour = white;
    } else if (colour_text == "b" || colour_text == "black") {
        colour = black;
    } else {
        return false;
    }

    const int vertex = text_to_vertex(vertex_text);
    return vertex != 0 && is_legal(colour, vertex) && play(colour, vertex);
}

bool Game::undo() {
    if (move_number == 0) return false;
    GamePosition::operator=(history[move_number - 1]);
    return true;
}

bool Game::forward() {
    if (move_number + 1 >= static_cast<int>(history.size())) return false;
    GamePosition::operator=(history[move_number + 1]);
    return true;
}

void Game::restart_history() {
    move_number = 0;
    ko_hash_history.share();
    history.clear();
    history.push_back(*this);
}

bool Game::at_start() const { return move_number == 0 && stone_count[black] + stone_count[white] == 0; }

bool Game::valid_fixed_handicap(int stones) const {
    if (stones < 2 || stones > 9) return false;
    if (size % 2 == 0 && stones > 4) return false;
    if (size > 7) return true;
    return size == 7 && stones <= 4;
}

bool Game::set_fixed_handicap(int stones) {
    if (!at_start() || !valid_fixed_handicap(stones)) return false;
    const int low = size < 13 ? 3 : 4;
    const int high = size + 1 - low;
    const int middle = size / 2 + 1;

    // Star points as (column, row), lines counted from 1.
    int points[9][2];
    int count = 0;
    auto add = [&](int column, int row) {
        points[count][0] = column;
        points[count][1] = row;
        count++;
    };
    add(high, high);
    add(low, low);
    if (stones >= 3) add(low, high);
    if (stones >= 4) add(high, low);
    if (stones >= 5 && stones % 2 == 1) add(middle, middle);
    if (stones >= 6) {
        add(high, middle);
        add(low, middle);
    }
    if (stones >= 8) {
        add(middle, high);
        add(middle, low);
    }

    for (int i = 0; i < count; i++) {
        play(black, points[i][1] * (size + 2) + points[i][0]);
    }
    if (to_move != white) {
        to_move = white;
        hash ^= black_to_move_key;
    }
    restart_history();
    set_handicap(stones);
    return true;
}

bool Game::set_free_handicap(const std::vector<int>& vertices) {
    if (!at_start() || !valid_handicap_count(static_cast<int>(vertices.size()))) return false;
    std::vector<bool> seen(num_vertices, false);
    for (int v : vertices) {
        if (v <= 0 || v >= num_vertices || squares[v] != empty_point || seen[v]) return false;
        seen[v] = true;
    }
    // With a point left empty no black stone can be without liberties.
    for (int v : vertices) {
        play(black, v);
        set_handicap(handicap + 1);
    }
    return true;
}

int Game::place_grid_handicap(int stones) {
    const int lo = size < 13 ? 2 : 3;
    const int hi = size - lo - 1;
    const int row_width = size + 2;
    int placed = 0;
    for (int step = (hi - size / 2) / 2; step >= 3; step /= 2) {
        for (int c = lo; c <= hi; c += step) {
            for (int r = lo; r <= hi; r += step) {
                if (placed == stones) return placed;
                bool all_empty = true;
                for (int dc = 0; dc < 3 && all_empty; dc++) {
                    for (int dr = 0; dr < 3 && all_empty; dr++) {
                        all_empty = squares[(r + dr) * row_width + c + dc] == empty_point;
                    }
                }
                if (all_empty) {
                    play(black, (r + 1) * row_width + c + 1);
                    placed++;
                }
            }
        }
    }
    return placed;
}
