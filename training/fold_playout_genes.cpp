// Folds a genetic tuner result into the playout pattern table: each pair's
// weight times the gene of its group (playout/pattern_groups.h).
//
// usage: fold_playout_genes GENES.txt TABLE.cpp
//   GENES.txt: one factor a line, as genetune writes matcher_*.txt.
//   TABLE.cpp: the table source, rewritten in place.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "playout/pattern_groups.h"
#include "training/playout_table_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GENES.txt TABLE.cpp\n", argv[0]);
        return 1;
    }
    std::ifstream in(argv[1]);
    std::vector<float> genes;
    float gene;
    while (in >> gene) genes.push_back(gene);
    if (static_cast<int>(genes.size()) != playout_group_count || !in.eof()) {
        std::fprintf(stderr, "%s: need %d factors\n", argv[1], playout_group_count);
        return 1;
    }
    PlayoutTableFile table;
    if (!read_playout_table(argv[2], table)) return 1;
    fold_group_factors(table, genes);
    table.header.push_back("Group factors folded in by: fold_playout_genes " + std::string(argv[1]));
    return write_playout_table(argv[2], table) ? 0 : 1;
}
