#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "playout/prior_weights.h"
#include "tools/prior_fitter.h"
#include "tools/training_positions.h"

constexpr int good_pattern_count = 5000;

// Codes carried by at least min_count candidates, most frequent first, ties
// in ascending order of code. Prints the "Good patterns" line.
std::vector<int64_t> choose_patterns(const std::list<TunePosition>& positions,
                                     int min_count = good_pattern_count);

// The tune command's passes of the prior fit (PriorFitter) over fixed
// positions, each a pattern step and a feature step, kept in a model.
class MMTrainer {
public:
    // Starts the model at weight 1 everywhere. threads only splits the work;
    // results do not depend on it.
    MMTrainer(PriorWeights& model, const std::list<TunePosition>& positions,
              std::vector<int64_t> chosen, int threads = 1);

    // One pass: all chosen pattern weights together, then all feature
    // weights together. Prints the progress lines; returns the passes done.
    int run_pass();

    // Continues after passes_done passes from saved weights: its feature
    // weights and the weights of the chosen codes.
    void resume(const PriorWeights& saved, int passes_done);

    const std::vector<int64_t>& chosen() const { return chosen_codes; }

private:
    PriorWeights& model;
    std::vector<int64_t> chosen_codes;
    PriorFitter fitter;
    int position_count;
    int passes = 0;
};

// The weight trainer behind tune: gathers the positions of file, then
// trains model pass after pass on threads, writing r_fparam<pass>.txt after
// each; never returns.
void run_mm_training(PriorWeights& model, const std::string& file, int threads);

// The weights file: 110 feature weights, an empty line, the chosen codes,
// an empty line, their weights. A file that cannot be created is skipped.
void write_fparam_file(const std::string& file_name, const PriorWeights& model,
                       const std::vector<int64_t>& chosen);

// Reads a weights file back into model (feature weights and the codes'
// weights) and returns its codes in file order. Throws std::runtime_error
// naming the file when it cannot be read or is malformed.
std::vector<int64_t> read_fparam_file(const std::string& file_name, PriorWeights& model);
