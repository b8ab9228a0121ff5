/*
 * Stores the tuner's pool as text and reads it back. The file has a title line, a line of named
 * counts and one line per entry with its error and genes. Reading accepts only a file that matches
 * this layout and the expected sizes in full.
 */
#include "tools/tuner_checkpoint.h"

#include <cstdio>
#include <fstream>
#include <sstream>

const char* const tuner_checkpoint_file = "genetune_pool.txt";

namespace {

const char* const header = "genetune pool";

}  // namespace

bool TunerCheckpoint::save(const std::string& path) const {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary);
        // Nine significant digits are enough to read every float back unchanged.
        out.precision(9);
        out << header << "\n"
            << "generation " << generation << " slot " << slot << " measured " << measured << "\n";
        for (size_t i = 0; i < pool.size(); i++) {
            if (static_cast<int>(i) < measured) {
                out << errors[i];
            } else {
                out << "-";
            }
            for (float gene : pool[i]) out << " " << gene;
            out << "\n";
        }
        // Closed before the test, so that a failed flush keeps the old checkpoint from being
        // replaced.
        out.close();
        if (!out) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool TunerCheckpoint::load(const std::string& path, int pool_size, int gene_count) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != header) return false;
    std::string word_generation, word_slot, word_measured;
    // Filled in place of this object, which therefore stays untouched on each failing return.
    TunerCheckpoint read;
    if (!std::getline(in, line)) return false;
    std::istringstream counts(line);
    counts >> word_generation >> read.generation >> word_slot >> read.slot >> word_measured >> read.measured;
    if (!counts || word_generation != "generation" || word_slot != "slot" || word_measured != "measured")
        return false;
    // Breeding starts only once the whole pool is measured, so a partly measured pool must stand
    // at generation 0, slot 0.
    if (read.generation < 0 || read.slot < 0 || read.slot >= pool_size || read.measured < 0 ||
        read.measured > pool_size || (read.measured < pool_size && (read.generation != 0 || read.slot != 0)))
        return false;
    read.pool.assign(pool_size, std::vector<float>(gene_count));
    read.errors.assign(pool_size, 0.0f);
    for (int i = 0; i < pool_size; i++) {
        if (!std::getline(in, line)) return false;
        std::istringstream entry(line);
        if (i < read.measured) {
            entry >> read.errors[i];
        } else {
            std::string dash;
            entry >> dash;
            if (dash != "-") return false;
        }
        for (float& gene : read.pool[i]) entry >> gene;
        std::string rest;
        // A missing or malformed number fails the stream, and a surplus word is caught by the
        // extra read.
        if (!entry || (entry >> rest)) return false;
    }
    *this = read;
    return true;
}
