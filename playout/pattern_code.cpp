#include "playout/pattern_code.h"

#include <algorithm>

#include "board/board.h"

namespace {

// Grid cell (dx, dy) of each field, in extra_dirs order.
constexpr int cell_x[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int cell_y[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
// Field of the orthogonal point behind flag bits 3..0 (v-W, v-1, v+1, v+W).
constexpr int flag_field[4] = {1, 3, 4, 6};

void apply(int symmetry, int x, int y, int& tx, int& ty) {
    if (symmetry & 1) x = -x;
    if (symmetry & 2) y = -y;
    if (symmetry & 4) std::swap(x, y);
    tx = x;
    ty = y;
}

int field_at(int x, int y) {
    for (int i = 0; i < 8; i++) {
        if (cell_x[i] == x && cell_y[i] == y) return i;
    }
    return -1;
}

// Per symmetry: where each colour field and each flag goes, as byte tables
// over the two colour bytes and the flag nibble.
struct Tables {
    uint16_t low[8][256];
    uint16_t high[8][256];
    uint32_t flags[8][16];

    Tables() {
        for (int s = 0; s < 8; s++) {
            int dest[8];
            for (int i = 0; i < 8; i++) {
                int tx, ty;
                apply(s, cell_x[i], cell_y[i], tx, ty);
                dest[i] = field_at(tx, ty);
            }
            for (int b = 0; b < 256; b++) {
                uint16_t lo = 0, hi = 0;
                for (int k = 0; k < 4; k++) {
                    int value = (b >> (6 - 2 * k)) & 3;
                    // fields 4..7 sit in the low byte, 0..3 in the high byte
                    lo |= value << (14 - 2 * dest[4 + k]);
                    hi |= value << (14 - 2 * dest[k]);
                }
                low[s][b] = lo;
                high[s][b] = hi;
            }
            for (int f = 0; f < 16; f++) {
                uint32_t out = 0;
                for (int bit = 0; bit < 4; bit++) {
                    if (!(f & (8 >> bit))) continue;
                    int field = dest[flag_field[bit]];
                    for (int j = 0; j < 4; j++) {
                        if (flag_field[j] == field) out |= 8u >> j;
                    }
                }
                flags[s][f] = out << 16;
            }
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

int transform_3x3(int raw_code, int symmetry) {
    const Tables& t = tables();
    return static_cast<int>(t.flags[symmetry][(raw_code >> 16) & 15] |
                            t.high[symmetry][(raw_code >> 8) & 255] |
                            t.low[symmetry][raw_code & 255]);
}

int canonical_3x3(int raw_code) {
    int best = raw_code;
    for (int s = 1; s < 8; s++) best = std::min(best, transform_3x3(raw_code, s));
    return best;
}

int swap_3x3_colours(int raw_code) {
    // A field holds 0 or 1 exactly when its high bit is clear; flip the low
    // bit there.
    int colours = raw_code & 0xFFFF;
    int high_bits = (colours >> 1) & 0x5555;
    int stones = ~high_bits & 0x5555;
    return raw_code ^ stones;
}

int raw_3x3_code(const Board& board, int vertex) {
    const int w = board.size + 2;
    int code = 0;
    for (int i = 0; i < 8; i++) code = (code << 2) | board.squares[vertex + board.extra_dirs[i]];
    code |= (board.libs_at(vertex - w) == 1) << 19;
    code |= (board.libs_at(vertex - 1) == 1) << 18;
    code |= (board.libs_at(vertex + 1) == 1) << 17;
    code |= (board.libs_at(vertex + w) == 1) << 16;
    return code;
}

int canonical_3x3_code(const Board& board, int vertex, int flags, bool swap_colours) {
    int code = 0;
    for (int i = 0; i < 8; i++) code = (code << 2) | board.squares[vertex + board.extra_dirs[i]];
    code |= (flags & 15) << 16;
    if (swap_colours) code = swap_3x3_colours(code);
    return canonical_3x3(code);
}
