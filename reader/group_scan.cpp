#include <bitset>
#include <string>
#include <vector>

#include "board/clock.h"
#include "board/diag.h"
#include "board/platform.h"
#include "reader/board_queries.h"
#include "reader/pn_search.h"

namespace {

// The counter is raised before its test: at most 4,999 iterations run.
constexpr int iteration_limit = 5000;
// Progress lines come more than this many centiseconds apart.
constexpr int report_interval_cs = 100;

}  // namespace

void PNSearch::scan_groups() {
    std::bitset<max_vertices> seen;
    std::vector<int> ids;
    const Board& board = root_position;
    for (int x = 0; x < board.size; x++) {
        for (int y = 0; y < board.size; y++) {
            const int v = board.vertex_of(x, y);
            if (board.squares[v] != black && board.squares[v] != white) continue;
            const int id = board.string_id[v];
            if (seen[id] || board.string_size[id] < 2) continue;
            prove_group(id);
            seen[id] = true;
            ids.clear();
            linked_strings(board, ids, v);
            std::string names;
            for (int linked : ids) {
                seen[linked] = true;
                names += board.vertex_to_text(linked);
                names += ' ';
            }
            diag_printf("Marking %sas seen\n", names.c_str());
        }
    }
}

void PNSearch::prove_group(int vertex) {
    diag_printf("Scanning group %s\n", root_position.vertex_to_text(vertex).c_str());
    set_root(std::make_unique<PNNode>());
    target_colour = root_position.squares[vertex];
    root->evaluate(root_position, pass_move, target_colour, vertex, 0, scratch_.nested);

    int iterations = 0;
    int last_report = 0;
    int node_count = 1;
    const uint32_t start = tick_count();
    while (!root->is_solved()) {
        if (++iterations >= iteration_limit) break;
        node_count += static_cast<int>(iterate(vertex, node_count)->children.size());
        const int elapsed = elapsed_cs(static_cast<int32_t>(start), static_cast<int32_t>(tick_count()));
        if (elapsed - last_report > report_interval_cs) {
            last_report = elapsed;
            work_position = root_position;
            diag_printf("P: %d D: %d N: %d Iter: %d PV: %s\n", root->proof, root->disproof,
                        node_count, iterations, pv_string(work_position, root.get()).c_str());
        }
    }
    work_position = root_position;
    diag_printf("P: %d D: %d Iter: %d PV: %s\n", root->proof, root->disproof, iterations,
                pv_string(work_position, root.get()).c_str());
}
