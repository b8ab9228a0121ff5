#pragma once

#include <vector>

// The playout pattern pairs fall into 60 groups a player would name: where
// the point is (centre, edge, corner), which neighbouring strings are in
// atari (none, an enemy one to capture, an own one to save, both) and what
// stands around it (open point, own stones only, enemy stones only, a cut,
// contact with both colours such as a hane or a block).
constexpr int playout_group_count = 60;

// Group of a canonical 3x3 code, black to move: (place * 4 + atari) * 5 + shape.
int pattern_group(int code);

// The group's name, for the tuner's report: for example "edge capture cut".
const char* pattern_group_name(int group);

// Factors that leave every group as compiled in.
std::vector<float> neutral_group_factors();
