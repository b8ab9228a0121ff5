#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/position.h"
#include "board/scored_move.h"

class EvalCache;

// Receives the scored moves of a finished evaluation, on the evaluating
// thread, with the position evaluated.
using EvalDone = std::function<void(const Position& position, const ScoredMoveList& moves)>;

// One evaluation of a tree leaf, made by NeuralNet::request_evaluation and
// deleted by NeuralNet::complete_evaluation once done has been called.
struct EvalRequest {
    Position position;
    EvalDone done;
    int symmetry = 0;
    EvalCache* cache = nullptr;  // receives the result under cache_key
    uint64_t cache_key = 0;
    std::atomic<int>* in_flight = nullptr;
    std::vector<float> output;
    std::vector<float> input;
};
