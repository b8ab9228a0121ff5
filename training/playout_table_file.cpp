/*
 * Turns a playout pattern table into C++ source text and back, and scales its weights by group.
 * The writer puts out the header comments, the codes array and then the weights array; the reader
 * goes through such text line by line and tells the arrays apart by their opening lines. Code and
 * weight belong together only by their index, so both lists must keep the same order and length.
 */
#include "training/playout_table_file.h"

#include <cstdio>
#include <fstream>

#include "playout/pattern_groups.h"

namespace {
// The reader compares whole lines with these two strings, so changing either one makes table files
// written before the change unreadable.
const char* const codes_line = "const int32_t playout_pattern_codes[playout_pattern_count] = {";
const char* const weights_line = "const float playout_pattern_weights[playout_pattern_count] = {";
}  // namespace

bool write_playout_table(const std::string& path, const PlayoutTableFile& table) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        std::perror(path.c_str());
        return false;
    }
    for (const std::string& line : table.header) std::fprintf(out, "// %s\n", line.c_str());
    std::fprintf(out, "#include \"playout/playout_patterns.h\"\n\n%s\n", codes_line);
    for (int code : table.codes) std::fprintf(out, "    0x%05X,\n", code);
    std::fprintf(out, "};\n\n%s\n", weights_line);
    for (double weight : table.weights) std::fprintf(out, "    %.6ef,\n", weight);
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0;
}

bool read_playout_table(const std::string& path, PlayoutTableFile& table) {
    std::ifstream in(path);
    if (!in) {
        std::perror(path.c_str());
        return false;
    }
    table = PlayoutTableFile();
    bool in_header = true;
    enum { none, codes, weights } part = none;
    std::string line;
    while (std::getline(in, line)) {
        // Only the unbroken run of comment lines at the top counts as header; the first other line
        // ends it.
        if (in_header && line.rfind("// ", 0) == 0) {
            table.header.push_back(line.substr(3));
            continue;
        }
        in_header = false;
        if (line == codes_line) {
            part = codes;
        } else if (line == weights_line) {
            part = weights;
        } else if (line == "};") {
            part = none;
        } else if (part == codes) {
            table.codes.push_back(std::stoi(line, nullptr, 16));
        } else if (part == weights) {
            // Parsing stops at the suffix, so "1.500000e+00f," gives 1.5.
            table.weights.push_back(std::stod(line));
        }
    }
    if (table.codes.empty() || table.codes.size() != table.weights.size()) {
        std::fprintf(stderr, "%s: no playout pattern table\n", path.c_str());
        return false;
    }
    return true;
}

void fold_group_factors(PlayoutTableFile& table, const std::vector<float>& group_factors) {
    for (size_t i = 0; i < table.codes.size(); i++) {
        // A group without a factor makes at() throw std::out_of_range.
        table.weights[i] *= group_factors.at(pattern_group(table.codes[i]));
    }
}
