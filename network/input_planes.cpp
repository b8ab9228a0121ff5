/*
 * Turns a position into bit planes and the planes into the floats the network reads. One pass over
 * the board fills the planes that depend on each point, and the last moves and the ko are added
 * afterwards. The planes stay in board orientation and only write_planes applies a symmetry, so
 * planes gathered once can be written under all eight.
 */
#include "network/input_planes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "network/neural_net.h"

// Only 5 and 6 differ from their inverses, as both swap the axes and then flip one. Symmetry 5
// takes (y 2, x 3) to (15, 2), and 6 takes (15, 2) back to (2, 3).
const int inverse_symmetry[8] = {0, 1, 2, 3, 4, 6, 5, 7};

int symmetric_index(int symmetry, int y, int x) {
    if (symmetry >= 4) {
        std::swap(x, y);
        symmetry -= 4;
    }
    if (symmetry & 1) y = 18 - y;
    if (symmetry & 2) x = 18 - x;
    return y * 19 + x;
}

void write_planes(const InputPlanes& planes, int symmetry, std::vector<float>& input) {
    for (int p = 0; p < input_plane_count; p++) {
        for (int y = 0; y < 19; y++) {
            for (int x = 0; x < 19; x++) {
                input[(p * 19 + y) * 19 + x] = planes[p][symmetric_index(symmetry, y, x)] ? 1.0f : 0.0f;
            }
        }
    }
}

namespace {

// With first at 3, 2 liberties set plane 4 and 6 liberties set plane 6, the last of the group; 0
// liberties set none.
void set_liberty_plane(InputPlanes& planes, int first, int libs, int index) {
    if (libs > 0) planes[first + std::min(libs, liberty_plane_group) - 1].set(index);
}

// The ladder plane at empty point v: an own string in atari next to v that could
// escape there, with v having exactly two empty neighbours, caught in a
// ladder.
bool ladder_point(const Position& pos, int own, int v) {
    for (int d = 0; d < 4; d++) {
        int n = v + pos.dirs[d];
        if (pos.squares[n] != own || pos.libs_at(n) > 1) continue;
        if (pos.is_self_atari(own, pos.atari_liberty(n))) continue;
        // The first neighbour to get this far decides the answer, and the cheap count of empty
        // neighbours goes first to spare the ladder search.
        return pos.empty_neighbours(v) == 2 && pos.caught_in_ladder(own, v, 0);
    }
    return false;
}

}  // namespace

void NeuralNet::gather_input_planes(const Position& pos, InputPlanes& planes, const InputPlane** ladder) {
    // Bits are only set below, never cleared, so planes must come in empty. The resize has to
    // precede taking the ladder address, which a later reallocation would leave dangling.
    planes.resize(input_plane_count);
    if (ladder != nullptr) *ladder = &planes[ladder_plane];
    // A komi of 7.5 or -7.5 sets the flag in a game without handicap; 0.5 does not.
    const bool komi_flag = !(std::abs(pos.komi) <= 0.5f || pos.handicap != 0);
    const int own = pos.to_move;
    for (int y = 0; y < 19; y++) {
        for (int x = 0; x < 19; x++) {
            const int index = y * 19 + x;
            const int v = pos.vertex_of(x, y);
            const int c = pos.squares[v];
            if (c == empty_point) {
                planes[empty_plane].set(index);
                std::pair<int, int> libs = pos.liberties_after_move(own, v);
                set_liberty_plane(planes, own_move_liberty_planes, libs.first, index);
                set_liberty_plane(planes, opponent_move_liberty_planes, libs.second, index);
                if (ladder_point(pos, own, v)) planes[ladder_plane].set(index);
            } else {
                if (c == white && komi_flag) planes[komi_plane].set(index);
                const int libs = pos.libs_at(v);
                if (c == own) {
                    planes[own_stone_plane].set(index);
                    set_liberty_plane(planes, own_liberty_planes, libs, index);
                } else {
                    planes[opponent_stone_plane].set(index);
                    set_liberty_plane(planes, opponent_liberty_planes, libs, index);
                }
            }
        }
    }
    // When last_move is not positive, the plane for the move before it stays empty too.
    if (pos.last_move > 0) {
        std::pair<int, int> xy = pos.vertex_to_xy(pos.last_move);
        planes[last_move_plane].set(xy.second * 19 + xy.first);
        if (pos.prev_move > 0) {
            std::pair<int, int> prev = pos.vertex_to_xy(pos.prev_move);
            planes[previous_move_plane].set(prev.second * 19 + prev.first);
        }
    }
    if (pos.ko_vertex > 0) {
        std::pair<int, int> xy = pos.vertex_to_xy(pos.ko_vertex);
        planes[ko_plane].set(xy.second * 19 + xy.first);
    }
}
