#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/position.h"
#include "sgf/main_line.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"

// Calls visit(position, move) for every main-line position of the games of
// a file whose index modulo `shards` is `shard`; move is the vertex played
// next (-1 for a pass), and finish(position) with the last position of each
// main line when given. Games that fail to load are skipped. Returns the
// number of games walked.
inline int walk_games(const std::string& file, int shard, int shards,
                      const std::function<void(const GamePosition&, int)>& visit,
                      const std::function<void(const GamePosition&)>& finish = nullptr) {
    const std::vector<std::string> games = split_sgf_games(file);
    int walked = 0;
    for (std::size_t g = 0; g < games.size(); g++) {
        if (static_cast<int>(g % shards) != shard) continue;
        SgfNode root;
        try {
            root.load_string(games[g]);
        } catch (const std::exception&) {
            continue;
        }
        const SgfNode& end = walk_main_line_moves(root, [&](const GamePosition& pos, int move, int) {
            visit(pos, move);
            return true;
        });
        if (finish) finish(end.position);
        walked++;
    }
    return walked;
}
