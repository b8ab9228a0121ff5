#pragma once

#include <cstdint>
#include <vector>

// Number of compiled-in (canonical 3x3 code, weight) pairs.
constexpr int playout_pattern_count = 806;
// Codes are 20 bits: four atari flags above eight 2-bit colour fields.
constexpr int playout_pattern_space = 1 << 20;

extern const int32_t playout_pattern_codes[playout_pattern_count];
extern const float playout_pattern_weights[playout_pattern_count];

// For each side to move and raw 3x3 code, the place of the code's canonical
// code (with colours exchanged for white) among a table's pair codes, or -1
// when it has no pair.
struct PatternPairIndex {
    explicit PatternPairIndex(const std::vector<int32_t>& codes);
    int pair(int colour, int raw_code) const { return place[colour][raw_code]; }

    std::vector<int16_t> place[2];
};

// Weight of every raw 3x3 code for each side to move, built from the
// compiled-in canonical pairs; codes without a pair weigh 1.0.
class PlayoutPatterns {
public:
    PlayoutPatterns();
    // Each pair's weight times the factor of its group (pattern_groups.h);
    // the genetic tuner builds its candidates this way.
    explicit PlayoutPatterns(const std::vector<float>& group_factors);
    // The weights of the index's pairs, in the order of its codes.
    PlayoutPatterns(const PatternPairIndex& index, const std::vector<float>& pair_weights);

    // Sets every entry anew from the pair weights; only while no playout
    // reads the table.
    void assign(const PatternPairIndex& index, const std::vector<float>& pair_weights);
    ~PlayoutPatterns() = default;
    PlayoutPatterns(const PlayoutPatterns&) = delete;
    PlayoutPatterns& operator=(const PlayoutPatterns&) = delete;

    // The process-wide table every playout reads: the compiled-in one, made
    // once on first use (the entry asks at start-up), until a table is
    // installed.
    static PlayoutPatterns* instance();

    // weights[colour to move][raw code]
    std::vector<float> weights[2];
};

// Takes ownership of a heap-allocated table, deletes the current one and
// makes the given table the process-wide one. Only while no playout runs:
// the genetic tuner installs each candidate between its error measures.
void install_playout_patterns(PlayoutPatterns* table);
