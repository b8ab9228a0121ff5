/*
 * Scores the empty points of a position with the network, in two ways. get_scored_moves waits for
 * each result and can average all symmetries, while request_evaluation hands a heap-allocated
 * request to the engine and complete_evaluation finishes it. Both use the same plane gathering,
 * softmax and cache format, so either can use what the other has stored. Only get_scored_moves
 * sets ladder points to zero.
 */
#include "network/neural_net.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "board/rng.h"
#include "network/network_weights.h"
#include "network/opencl_engine.h"

NeuralNet* NeuralNet::get() {
    // Made once, also when several search threads ask first at the same time.
    static NeuralNet* const instance = [] {
        auto* net = new NeuralNet();
        // This runs while the static is being initialised, so nothing called from initialize may
        // call NeuralNet::get again.
        net->initialize();
        return net;
    }();
    return instance;
}

void NeuralNet::initialize() {
    std::fprintf(stderr, "Initializing OpenCL\n");
    OpenCLEngine* engine = OpenCLEngine::get();
    std::fprintf(stderr, "Transferring weights to GPU...");
    std::fflush(stderr);
    engine->load_weights(network_weights);
    std::fprintf(stderr, "done\n");
}

void softmax(const std::vector<float>& values, std::vector<float>& output) {
    const size_t n = output.size();
    // Subtracting the maximum makes the largest exponent 0, so exp cannot overflow and the sum is
    // at least about 1. Values 1000 and 999 become 1 and 0.368, then 0.731 and 0.269.
    float m = values[0];
    for (size_t i = 1; i < n; i++) m = std::max(m, values[i]);
    float sum = 0.0f;
    for (size_t i = 0; i < n; i++) {
        output[i] = std::exp(values[i] - m);
        sum += output[i];
    }
    const float scale = 1.0f / sum;
    for (size_t i = 0; i < n; i++) output[i] = scale * output[i];
}

void average_over_symmetries(ScoredMoveList::iterator first, ScoredMoveList::iterator last) {
    for (; first != last; ++first) first->score *= 0.125f;
}

ScoredMoveList scored_empty_points(const Position& pos, const std::vector<float>& probabilities, int symmetry) {
    ScoredMoveList list;
    list.reserve(net_points);
    for (int index = 0; index < static_cast<int>(net_points); index++) {
        const int v = pos.vertex_of(index % 19, index / 19);
        // The order depends on the position alone, not on the symmetry, so lists of one position
        // match entry by entry. Occupied points are dropped without rescaling the rest.
        if (pos.squares[v] == empty_point) list.push_back({read_under_symmetry(probabilities, symmetry, index), v});
    }
    return list;
}

ScoredMoveList NeuralNet::evaluate_symmetry(const Position& pos, const InputPlanes& planes, int symmetry,
                                            EvalCache* cache) {
    std::vector<float> probabilities(net_points);
    const uint64_t key = cache != nullptr ? eval_cache_key(planes, symmetry) : 0;
    // Cached values keep the orientation the network produced, so they must be read back under the
    // symmetry that went into the key.
    if (cache != nullptr && cache->lookup(key, probabilities)) return scored_empty_points(pos, probabilities, symmetry);
    std::vector<float> input(net_vector_floats, 0.0f);
    std::vector<float> output(net_vector_floats, 0.0f);
    write_planes(planes, symmetry, input);
    OpenCLEngine* engine = OpenCLEngine::get();
    engine->init_thread();
    engine->forward(input, output);
    softmax(output, probabilities);
    if (cache != nullptr) cache->store(key, probabilities);
    return scored_empty_points(pos, probabilities, symmetry);
}

ScoredMoveList NeuralNet::get_scored_moves(const Position& pos, SymmetryMode mode, EvalCache* cache) {
    ScoredMoveList list;
    if (pos.size != 19) return list;
    InputPlanes planes;
    const InputPlane* ladder = nullptr;
    gather_input_planes(pos, planes, &ladder);
    if (mode == SymmetryMode::random) {
        // The shift keeps the top three bits of a 32-bit draw, a number from 0 to 7.
        list = evaluate_symmetry(pos, planes, static_cast<int>(global_rng().next() >> 29), cache);
    } else {
        list = evaluate_symmetry(pos, planes, 0, cache);
    }
    if (mode == SymmetryMode::average) {
        for (int s = 1; s < 8; s++) {
            ScoredMoveList more = evaluate_symmetry(pos, planes, s, cache);
            // The list already holds symmetry 0 from the branch above, so the sum covers eight
            // evaluations before it is scaled by an eighth.
            for (size_t i = 0; i < list.size(); i++) list[i].score += more[i].score;
        }
        average_over_symmetries(list.begin(), list.end());
    }
    for (ScoredMove& m : list) {
        std::pair<int, int> xy = pos.vertex_to_xy(m.vertex);
        // The cache was filled before this step and keeps the unzeroed probabilities.
        if ((*ladder)[xy.second * 19 + xy.first]) m.score = 0.0f;
    }
    return list;
}

void NeuralNet::request_evaluation(const Position& pos, EvalDone done, EvalCache* cache) {
    if (pos.size != 19) return;
    const uint32_t draw = global_rng().next();
    const int symmetry = static_cast<int>(draw >> 29);
    InputPlanes planes;
    gather_input_planes(pos, planes);
    const uint64_t key = cache != nullptr ? eval_cache_key(planes, symmetry) : 0;
    if (cache != nullptr) {
        thread_local std::vector<float> probabilities(net_points);
        if (cache->lookup(key, probabilities)) {
            // On a hit, done runs on the calling thread before this method returns. The scores are
            // copied into a list first, so done may reuse the thread's buffer by asking for
            // another evaluation.
            if (done) done(pos, scored_empty_points(pos, probabilities, symmetry));
            return;
        }
    }
    auto* request = new EvalRequest();
    OpenCLEngine* engine = OpenCLEngine::get();
    request->position = pos;
    request->done = std::move(done);
    request->output.assign(net_vector_floats, 0.0f);
    request->input.assign(net_vector_floats, 0.0f);
    request->in_flight = &engine->thread_data.get()->in_flight;
    request->symmetry = symmetry;
    request->cache = cache;
    request->cache_key = key;
    write_planes(planes, request->symmetry, request->input);
    // The request owns both buffers until complete_evaluation deletes it, which may happen before
    // this call returns, so it must not be touched afterwards.
    engine->forward_async(request->input, request->output, request);
}

void NeuralNet::complete_evaluation(EvalRequest* request) {
    *request->in_flight -= 1;
    std::vector<float> probabilities(net_points);
    softmax(request->output, probabilities);
    if (request->cache != nullptr) request->cache->store(request->cache_key, probabilities);
    ScoredMoveList list = scored_empty_points(request->position, probabilities, request->symmetry);
    if (request->done) request->done(request->position, list);
    delete request;
    // This count falls last, when done has returned and the request is gone; done must therefore
    // return normally.
    OpenCLEngine::get()->pending -= 1;
}
