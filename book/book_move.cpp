#include <cstdint>
#include <cstdio>
#include <vector>

#include "board/position.h"
#include "board/rng.h"
#include "book/opening_book.h"

int choose_book_move(const Position& position) { return choose_book_move(position, book_data); }

int choose_book_move(const Position& position, const std::unordered_map<uint64_t, int>& book) {
    struct Hit {
        int vertex;
        uint64_t running_total;
    };
    std::vector<Hit> hits;
    uint64_t total = 0;
    for (int move : position.legal_moves(position.to_move)) {
        if (move == pass_move) continue;
        Position after = position;
        after.play_move(after.to_move, move);
        auto entry = book.find(after.canonical_hash());
        if (entry == book.end()) continue;
        total += static_cast<uint64_t>(entry->second);
        hits.push_back({move, total});
    }
    uint64_t pick = (total * global_rng().next()) >> 32;
    if (hits.empty()) return -1;
    std::fprintf(stderr, "%d book moves, %d total positions\n", static_cast<int>(hits.size()),
                 static_cast<int>(total));
    std::fflush(stderr);
    for (const Hit& hit : hits) {
        if (hit.running_total > pick) return hit.vertex;
    }
    return hits.back().vertex;
}
