#pragma once

#include <atomic>
#include <vector>

#include "board/position.h"

class TreeNode;

// One evaluation of a tree leaf, made by NeuralNet::request_evaluation and
// deleted by NeuralNet::complete_evaluation after the leaf is expanded.
struct EvalRequest {
    std::atomic<int>* node_count = nullptr;
    Position position;
    TreeNode* node = nullptr;
    int symmetry = 0;
    std::atomic<int>* in_flight = nullptr;
    std::vector<float> output;
    std::vector<float> input;
};
