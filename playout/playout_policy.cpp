#include "playout/playout_policy.h"

#include <algorithm>

#include "board/rng.h"
#include "playout/nakade.h"
#include "playout/pattern_code.h"
#include "playout/playout_patterns.h"
#include "playout/random_draw.h"
#include "playout/seki.h"

namespace {

// What a pick or a scan returns when it finds nothing: neither a point nor
// pass_move or resign_move.
constexpr int no_pick = -3;

// The observer of a normal playout move: sees nothing, costs nothing.
struct NoDrawLog {
    void entry(int, float) {}
    void draw(int, std::size_t, std::size_t, std::size_t) {}
};

// Fills a DrawLog with each weighted draw and its entries.
struct DrawLogger {
    DrawLog& log;
    void entry(int code, float weight) { log.entries.push_back({code, weight}); }
    // The entries of playout_weights from first on were this draw's; chosen
    // is the index of the one played there, or no entry of this draw.
    void draw(int colour, std::size_t first, std::size_t end, std::size_t chosen) {
        const std::size_t count = end - first;
        const std::size_t start = log.entries.size() - count;
        const int pick = chosen >= first && chosen < end ? static_cast<int>(chosen - first) : -1;
        log.draws.push_back({colour, static_cast<uint32_t>(start), static_cast<uint32_t>(count), pick});
    }
};

// Appends the tactical replies to the opponent's move at lm.
void gather_tactical(Position& pos, int c, int lm, Rng& rng) {
    const int o = 1 - c;
    auto& candidates = pos.playout_candidates;

    for (int v : pos.pending_captures) {
        if (pos.squares[v] != empty_point) continue;
        for (int d = 0; d < 4; d++) {
            int n = v + pos.dirs[d];
            if (pos.squares[n] == o && pos.libs_at(n) <= 1) {
                candidates.push_back(v);
                break;
            }
        }
    }
    pos.pending_captures.clear();

    for (int d = 0; d < 4; d++) {
        int n = lm + pos.dirs[d];
        if (pos.squares[n] != c || pos.libs_at(n) > 1) continue;
        const std::size_t before = candidates.size();
        int liberty = pos.atari_liberty(n);
        if (liberty > 0 && !pos.is_self_atari(c, liberty)) candidates.push_back(liberty);
        int recorded[4];
        int recorded_count = 0;
        pos.any_stone(n, [&](int stone) {
            for (int dd = 0; dd < 4 && recorded_count < 4; dd++) {
                int q = stone + pos.dirs[dd];
                if (pos.squares[q] != o || pos.libs_at(q) > 1) continue;
                int id = pos.string_id[q];
                if (contains(recorded, recorded_count, id)) continue;
                recorded[recorded_count++] = id;
                int capture = pos.atari_liberty(q);
                if (capture > 0) candidates.push_back(capture);
            }
            return recorded_count >= 4;
        });
        if (candidates.size() == before && liberty > 0) pos.pending_captures.push_back(liberty);
    }

    if (unit_draw(rng.next()) < 0.2f) {
        for (int d = 0; d < 4; d++) {
            int n = lm + pos.dirs[d];
            if (pos.squares[n] == empty_point) add_nakade_point(pos, o, n, candidates);
        }
    }

    for (int i = 0; i < 8; i++) {
        int p = lm + pos.extra_dirs[i];
        if (pos.squares[p] == empty_point && !pos.is_self_atari(c, p)) candidates.push_back(p);
    }

    if (pos.ko_vertex > 0) {
        std::size_t total = candidates.size();
        candidates.clear();
        for (std::size_t i = 0; i < total; i++) {
            // Compacts in place: entry i moves to a slot at or below i.
            int v = candidates.begin()[i];
            if (v != pos.ko_vertex) candidates.push_back(v);
        }
    }
}

bool is_near(const Position& pos, int v, int lm) {
    int offset = v - lm;
    for (int i = 0; i < 8; i++) {
        if (pos.extra_dirs[i] == offset) return true;
    }
    return false;
}

// Builds the tactical roulette; returns its total.
template <class Log>
float weigh_tactical(Position& pos, int c, int lm, const float* weights, const PlayoutFactors& factors, Log& log) {
    const int o = 1 - c;
    // Codes first, with their table entries prefetched, then the weights.
    int codes[FixedList<int32_t, 256>::capacity()];
    const std::size_t count = pos.playout_candidates.size();
    for (std::size_t i = 0; i < count; i++) {
        codes[i] = raw_3x3_code(pos, pos.playout_candidates[i]);
        __builtin_prefetch(weights + codes[i]);
    }
    float total = 0.0f;
    for (std::size_t i = 0; i < count; i++) {
        const int v = pos.playout_candidates[i];
        float w = weights[codes[i]];
        int own = 8, opp = 8;
        for (int d = 0; d < 4; d++) {
            int n = v + pos.dirs[d];
            int colour = pos.squares[n];
            if (colour == c) {
                own = std::min<int>(own, pos.libs_at(n));
            } else if (colour == o) {
                opp = std::min<int>(opp, pos.libs_at(n));
            }
        }
        if (own == 1) {
            w *= factors.own_atari;
        } else if (own == 2) {
            w *= factors.own_two_liberty;
        }
        if (opp == 1) {
            w *= factors.opponent_atari;
        } else if (opp == 2) {
            w *= factors.opponent_two_liberty;
        }
        if (!is_near(pos, v, lm)) w *= factors.far_tactical;
        if (w >= factors.tactical_min_weight) {
            total += w;
            pos.playout_weights.push_back({v, total});
            log.entry(codes[i], w);
        }
    }
    return total;
}

// The first entry above x; the list's end when there is none.
const PlayoutWeight* pick_from(const Position& pos, float x) {
    for (const PlayoutWeight& entry : pos.playout_weights) {
        if (entry.cumulative > x) return &entry;
    }
    return pos.playout_weights.end();
}

// An empty point the random phase may consider for colour c. The judgement
// moves also leave out the plays that break a seki.
template <bool judgement>
bool acceptable(const Position& pos, int c, int v) {
    if (v == pos.ko_vertex || pos.is_eye(c, v)) return false;
    const int o = 1 - c;
    if (pos.neighbour_counts[v] & eye_mask[o]) {
        // Into the opponent's eye only to capture.
        for (int d = 0; d < 4; d++) {
            int n = v + pos.dirs[d];
            if (pos.squares[n] == o && pos.libs_at(n) == 1) return true;
        }
        return false;
    }
    if constexpr (judgement) {
        return !fills_seki_liberty(pos, c, v);
    } else {
        return true;
    }
}

// Inlined into the move, as the policy's hottest loop.
template <bool judgement>
__attribute__((always_inline)) inline int scan_empty(const Position& pos, int c, bool backward, int start) {
    const int count = pos.empty_count;
    if (backward) {
        for (int i = start; i >= 0; i--) {
            if (acceptable<judgement>(pos, c, pos.empty_points[i])) return pos.empty_points[i];
        }
        for (int i = count - 1; i > start; i--) {
            if (acceptable<judgement>(pos, c, pos.empty_points[i])) return pos.empty_points[i];
        }
    } else {
        for (int i = start; i < count; i++) {
            if (acceptable<judgement>(pos, c, pos.empty_points[i])) return pos.empty_points[i];
        }
        for (int i = 0; i < start; i++) {
            if (acceptable<judgement>(pos, c, pos.empty_points[i])) return pos.empty_points[i];
        }
    }
    return no_pick;
}

// Weight of a random point, whose raw code goes to code; negative when the
// point is dropped.
float random_point_weight(const Position& pos, int c, int v, const float* weights, const PlayoutFactors& factors,
                          int& code) {
    code = raw_3x3_code(pos, v);
    float w = weights[code];
    if (!pos.is_self_atari(c, v)) return w;
    const int o = 1 - c;
    int largest = 0;
    bool attack = false;
    for (int d = 0; d < 4; d++) {
        int n = v + pos.dirs[d];
        int colour = pos.squares[n];
        if (colour == c && pos.libs_at(n) <= 2) {
            largest = std::max<int>(largest, pos.string_size[pos.string_id[n]]);
        } else if (colour == o && pos.libs_at(n) <= 2) {
            attack = true;
        }
    }
    if (largest >= 6) return -1.0f;
    return w * (attack ? factors.self_atari_attack : factors.self_atari);
}

template <bool judgement, class Log>
int play_move(Position& pos, int c, const PlayoutFactors& factors, Log& log) {
    pos.to_move = c;
    pos.playout_candidates.clear();
    pos.playout_weights.clear();
    const float* weights = PlayoutPatterns::instance()->weights[c].data();
    Rng& rng = global_rng();
    const int lm = pos.last_move;

    if (lm > 0 && lm < pos.num_vertices && pos.squares[lm] == 1 - c) gather_tactical(pos, c, lm, rng);

    if (!pos.playout_candidates.empty()) {
        float total = weigh_tactical(pos, c, lm, weights, factors, log);
        float x = unit_draw(rng.next()) * total;
        if (!pos.playout_weights.empty()) {
            const PlayoutWeight* chosen = pick_from(pos, x);
            log.draw(c, 0, pos.playout_weights.size(), chosen - pos.playout_weights.begin());
            if (chosen != pos.playout_weights.end()) return pos.play_unhashed(chosen->vertex);
        }
    }

    const std::size_t first = pos.playout_weights.size();
    float total = 0.0f;
    const int picks = std::max(1, pos.empty_count / 64);
    for (int k = 0; k < picks; k++) {
        bool backward = below_draw(2, rng.next()) == 1;
        int start = static_cast<int>(below_draw(static_cast<uint32_t>(pos.empty_count), rng.next()));
        int v = scan_empty<judgement>(pos, c, backward, start);
        if (v == no_pick) return pos.play_unhashed(pass_move);
        int code;
        float w = random_point_weight(pos, c, v, weights, factors, code);
        if (w < 0.0f) continue;
        total += w;
        pos.playout_weights.push_back({v, total});
        log.entry(code, w);
    }
    total += factors.pass_weight;
    pos.playout_weights.push_back({pass_move, total});
    log.entry(-1, factors.pass_weight);
    float x = unit_draw(rng.next()) * total;
    // The scan starts at the list's front, so a roulette that picked
    // nothing above still takes part.
    const PlayoutWeight* chosen = pick_from(pos, x);
    log.draw(c, first, pos.playout_weights.size(), chosen - pos.playout_weights.begin());
    return pos.play_unhashed(chosen != pos.playout_weights.end() ? chosen->vertex : pass_move);
}

}  // namespace

int play_playout_move(Position& pos, int c, const PlayoutFactors& factors) {
    NoDrawLog none;
    return play_move<false>(pos, c, factors, none);
}

int play_logged_playout_move(Position& pos, int c, DrawLog& log) {
    DrawLogger logger{log};
    return play_move<false>(pos, c, default_playout_factors, logger);
}

int play_judgement_move(Position& pos, int c) {
    NoDrawLog none;
    return play_move<true>(pos, c, default_playout_factors, none);
}
