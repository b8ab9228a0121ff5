#pragma once

#include <string>
#include <vector>

// Where the genetic tuner stands, kept on disk so that a stopped run goes on
// where it was: the pool, the errors measured so far and the next child.
struct TunerCheckpoint {
    std::vector<std::vector<float>> pool;
    std::vector<float> errors;  // of pool[0 .. measured)
    int measured = 0;
    int generation = 0;
    int slot = 0;  // the slot the next child is judged against

    // Writes to a temporary file renamed over path, so that a stop in the
    // middle leaves the previous checkpoint whole. False when it fails.
    bool save(const std::string& path) const;
    // False when path is missing or does not hold a pool of pool_size
    // entries of gene_count genes.
    bool load(const std::string& path, int pool_size, int gene_count);
};

// In the tuner's working directory.
extern const char* const tuner_checkpoint_file;  // "genetune_pool.txt"
