#include "playout/pattern_groups.h"

#include <string>

namespace {

constexpr int black_field = 0, white_field = 1, off_board_field = 3;

// Fields of the orthogonal neighbours N, W, E, S; flag bits 19..16 go with
// them in this order.
constexpr int orthogonal[4] = {1, 3, 4, 6};
// Diagonal field between two orthogonal neighbours that turn a corner.
struct Corner {
    int a, b, diagonal;
};
constexpr Corner corners[4] = {{1, 3, 0}, {1, 4, 2}, {6, 3, 5}, {6, 4, 7}};

int field(int code, int i) { return (code >> (14 - 2 * i)) & 3; }
bool flagged(int code, int k) { return (code >> (19 - k)) & 1; }

int place_of(int code) {
    int off = 0;
    for (int i = 0; i < 8; i++) off += field(code, i) == off_board_field;
    return off == 0 ? 0 : off < 5 ? 1 : 2;
}

int atari_of(int code) {
    bool capture = false, save = false;
    for (int k = 0; k < 4; k++) {
        if (!flagged(code, k)) continue;
        int colour = field(code, orthogonal[k]);
        capture |= colour == white_field;
        save |= colour == black_field;
    }
    return (capture ? 1 : 0) + (save ? 2 : 0);
}

// A move that separates enemy stones: two enemy neighbours on opposite
// sides, or around a corner whose diagonal is not theirs.
bool cuts(int code) {
    auto enemy = [&](int i) { return field(code, i) == white_field; };
    if ((enemy(1) && enemy(6)) || (enemy(3) && enemy(4))) return true;
    for (const Corner& c : corners) {
        if (enemy(c.a) && enemy(c.b) && !enemy(c.diagonal)) return true;
    }
    return false;
}

int shape_of(int code) {
    int own = 0, enemy = 0;
    for (int i = 0; i < 8; i++) {
        own += field(code, i) == black_field;
        enemy += field(code, i) == white_field;
    }
    if (own == 0 && enemy == 0) return 0;
    if (enemy == 0) return 1;
    if (own == 0) return 2;
    return cuts(code) ? 3 : 4;
}

const char* const place_names[3] = {"centre", "edge", "corner"};
const char* const atari_names[4] = {"quiet", "capture", "save", "capture-save"};
const char* const shape_names[5] = {"open", "own", "enemy", "cut", "contact"};

}  // namespace

int pattern_group(int code) { return (place_of(code) * 4 + atari_of(code)) * 5 + shape_of(code); }

const char* pattern_group_name(int group) {
    static std::string names[playout_group_count];
    static const bool built = [] {
        for (int g = 0; g < playout_group_count; g++) {
            names[g] = std::string(place_names[g / 20]) + " " + atari_names[g / 5 % 4] + " " +
                       shape_names[g % 5];
        }
        return true;
    }();
    (void)built;
    return names[group].c_str();
}

std::vector<float> neutral_group_factors() { return std::vector<float>(playout_group_count, 1.0f); }
