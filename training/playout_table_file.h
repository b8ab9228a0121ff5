#pragma once

#include <string>
#include <vector>

// The source file of the compiled-in playout pattern pairs
// (playout/tables/playout_pattern_data.cpp): a comment header, then the codes and
// their weights in the same order.
struct PlayoutTableFile {
    std::vector<std::string> header;  // comment lines, without "// "
    std::vector<int> codes;
    std::vector<double> weights;
};

// Writes the table source; false (with a message on stderr) when the file
// cannot be written.
bool write_playout_table(const std::string& path, const PlayoutTableFile& table);

// Reads a file written by write_playout_table; false when it cannot be read
// or holds no table.
bool read_playout_table(const std::string& path, PlayoutTableFile& table);

// Multiplies each pair's weight by the factor of its group
// (playout/pattern_groups.h), as the genetic tuner's candidates do.
void fold_group_factors(PlayoutTableFile& table, const std::vector<float>& group_factors);
