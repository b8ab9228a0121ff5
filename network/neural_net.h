#pragma once

#include <vector>

#include "board/position.h"
#include "board/scored_move.h"
#include "network/eval_cache.h"
#include "network/eval_request.h"
#include "network/input_planes.h"

// Which symmetries of a position get_scored_moves evaluates: the identity,
// one drawn at random, or all eight with their scores averaged.
enum class SymmetryMode { identity, random, average };

// The network front: move priors of 19x19 positions from the OpenCL engine.
class NeuralNet {
public:
    // The instance; the first call starts OpenCL and uploads the weights.
    static NeuralNet* get();

    // The input planes (input_plane_table.h) of a 19x19 position for its side
    // to move; needs no device. When ladder is given it receives the address
    // of the ladder plane.
    static void gather_input_planes(const Position& pos, InputPlanes& planes, const InputPlane** ladder = nullptr);

    // With a cache, an evaluation it holds is taken from it and a new one is
    // stored in it.
    ScoredMoveList evaluate_symmetry(const Position& pos, const InputPlanes& planes, int symmetry,
                                     EvalCache* cache = nullptr);
    ScoredMoveList get_scored_moves(const Position& pos, SymmetryMode mode, EvalCache* cache = nullptr);
    // Evaluates pos under one random symmetry and hands the scored moves to
    // done; nothing happens for a board other than 19x19. The symmetry is
    // drawn before the cache is asked, so a hit leaves the draws as they were.
    void request_evaluation(const Position& pos, EvalDone done, EvalCache* cache = nullptr);
    void complete_evaluation(EvalRequest* request);
    bool self_test(const Position& pos);
    void benchmark(const Position& pos);

private:
    NeuralNet() = default;
    void initialize();
};

// Fills output with the softmax of the first output.size() values.
void softmax(const std::vector<float>& values, std::vector<float>& output);

// Multiplies each score by 0.125.
void average_over_symmetries(ScoredMoveList::iterator first, ScoredMoveList::iterator last);

// The list of the empty points of pos in board order, each scored with its
// probability read back under symmetry s.
ScoredMoveList scored_empty_points(const Position& pos, const std::vector<float>& probabilities, int symmetry);

// The rate line of the network benchmark for 1000 evaluations in cs
// centiseconds.
void print_benchmark_line(int cs);
