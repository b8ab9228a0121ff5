/*
 * Turns the network's scored points into child moves. The root is evaluated and handed on before
 * score_moves returns; other nodes are requested and reach done from a callback. Both ways go
 * through network_candidates and the one shared cache.
 */
#include "search/network_priors.h"

#include "network/neural_net.h"
#include "network/opencl_engine.h"

namespace {

// Not suicide for c at v: an own neighbour string keeps a liberty, or an
// opponent neighbour string is captured.
bool keeps_liberty(const Board& board, int colour, int vertex) {
    for (int d = 0; d < 4; d++) {
        int n = vertex + board.dirs[d];
        int c = board.squares[n];
        // The vertex is itself one of the string's liberties, so 2 are needed for one to remain
        // after the move; an opponent string with 1 has only this vertex left and is captured.
        if (c == colour && board.libs_at(n) >= 2) return true;
        if (c == 1 - colour && board.libs_at(n) == 1) return true;
    }
    return false;
}

}  // namespace

EvalCache& network_eval_cache() {
    // Held by a pointer that is never deleted, so the cache outlives the destruction of static
    // objects at exit.
    static EvalCache* const cache = new EvalCache();
    return *cache;
}

ScoredMoveList network_candidates(const Position& pos, const ScoredMoveList& scored) {
    int colour = pos.to_move;
    ScoredMoveList kept;
    kept.reserve(scored.size() + 1);
    for (const ScoredMove& m : scored) {
        int v = m.vertex;
        if (v == pos.ko_vertex || pos.is_eye(colour, v)) continue;
        if (pos.empty_neighbours(v) > 0 || keeps_liberty(pos, colour, v)) kept.push_back(m);
    }
    kept.push_back({0.0f, pass_move});
    return kept;
}

void NetworkPriors::start_thread() {
    NeuralNet::get();
    OpenCLEngine::get()->init_thread();
}

bool NetworkPriors::can_expand() { return OpenCLEngine::get()->can_queue(); }

void NetworkPriors::score_moves(const Position& pos, bool root, const MovesScored& done) {
    EvalCache* cache = &network_eval_cache();
    if (root) {
        done(pos, network_candidates(pos, NeuralNet::get()->get_scored_moves(pos, SymmetryMode::average, cache)));
        return;
    }
    // The callback captures done by copy, because the caller's reference may be gone when the
    // evaluation completes.
    NeuralNet::get()->request_evaluation(
        pos,
        [done](const Position& evaluated, const ScoredMoveList& moves) {
            done(evaluated, network_candidates(evaluated, moves));
        },
        cache);
}

void NetworkPriors::wait_idle() { OpenCLEngine::get()->wait_idle(); }
