#pragma once

// Recomputes a Board's strings, liberties, neighbour counts and empty list
// from its squares and compares them with the incremental fields.
// Returns "" when everything agrees, otherwise a description of the first
// disagreement. Usage: EXPECT_EQ(board_invariant_error(b), "");

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"

inline std::string board_invariant_error(const Board& b) {
    std::ostringstream err;
    const int n = b.size;
    const int row = n + 2;
    if (b.num_vertices != row * row) return "num_vertices is not (size+2)^2";

    auto on_board = [&](int v) {
        const int x = v % row, y = v / row;
        return x >= 1 && x <= n && y >= 1 && y <= n;
    };

    int stones[2] = {0, 0};
    int empties = 0;
    for (int v = 0; v < b.num_vertices; v++) {
        const int sq = b.squares[v];
        if (!on_board(v)) {
            if (sq != off_board) {
                err << "border vertex " << v << " has colour " << sq;
                return err.str();
            }
            if (b.string_id[v] != no_string) {
                err << "border vertex " << v << " has a string id";
                return err.str();
            }
            continue;
        }
        if (sq > empty_point) {
            err << "board point " << v << " is marked off-board";
            return err.str();
        }
        if (sq == empty_point) {
            empties++;
            if (b.string_id[v] != no_string) {
                err << "empty point " << v << " has string id " << b.string_id[v];
                return err.str();
            }
        } else {
            stones[sq]++;
        }

        int counts[3] = {0, 0, 0};
        for (int d = 0; d < 4; d++) {
            const int nb = b.squares[v + b.dirs[d]];
            if (nb == off_board) {
                counts[black]++;
                counts[white]++;
            } else {
                counts[nb]++;
            }
        }
        const int expected = counts[black] | (counts[white] << 4) | (counts[empty_point] << 8);
        if (b.neighbour_counts[v] != expected) {
            err << "neighbour counts of " << v << " are 0x" << std::hex << b.neighbour_counts[v]
                << ", expected 0x" << expected;
            return err.str();
        }
    }
    for (int c = 0; c < 2; c++) {
        if (b.stone_count[c] != stones[c]) {
            err << "stone_count[" << c << "] is " << b.stone_count[c] << ", expected " << stones[c];
            return err.str();
        }
    }

    if (b.empty_count != empties) {
        err << "empty_count is " << b.empty_count << ", expected " << empties;
        return err.str();
    }
    std::vector<bool> listed(b.num_vertices, false);
    for (int i = 0; i < b.empty_count; i++) {
        const int p = b.empty_points[i];
        if (p < 0 || p >= b.num_vertices || b.squares[p] != empty_point || listed[p]) {
            err << "empty list entry " << i << " (" << p << ") is not a fresh empty point";
            return err.str();
        }
        listed[p] = true;
        if (b.empty_index[p] != i) {
            err << "empty_index of " << p << " is " << b.empty_index[p] << ", expected " << i;
            return err.str();
        }
    }

    // Strings: flood fill each chain of stones and compare.
    std::vector<bool> seen(b.num_vertices, false);
    for (int v = 0; v < b.num_vertices; v++) {
        if (!on_board(v) || b.squares[v] > white || seen[v]) continue;
        const int colour = b.squares[v];
        std::set<int> chain, libs;
        std::vector<int> todo = {v};
        seen[v] = true;
        while (!todo.empty()) {
            const int p = todo.back();
            todo.pop_back();
            chain.insert(p);
            for (int d = 0; d < 4; d++) {
                const int q = p + b.dirs[d];
                if (b.squares[q] == empty_point) libs.insert(q);
                if (b.squares[q] == colour && !seen[q]) {
                    seen[q] = true;
                    todo.push_back(q);
                }
            }
        }
        const int id = b.string_id[v];
        if (!chain.count(id)) {
            err << "string at " << v << " has id " << id << ", not one of its stones";
            return err.str();
        }
        for (int p : chain) {
            if (b.string_id[p] != id) {
                err << "stone " << p << " has id " << b.string_id[p] << ", its string " << id;
                return err.str();
            }
        }
        std::set<int> walked;
        int p = v;
        do {
            if (!chain.count(p) || walked.count(p)) {
                err << "stone list of string " << id << " leaves the string at " << p;
                return err.str();
            }
            walked.insert(p);
            p = b.next_stone[p];
        } while (p != v);
        if (walked.size() != chain.size()) {
            err << "stone list of string " << id << " visits " << walked.size() << " of "
                << chain.size() << " stones";
            return err.str();
        }
        if (b.string_size[id] != static_cast<int>(chain.size())) {
            err << "string_size of " << id << " is " << b.string_size[id] << ", expected "
                << chain.size();
            return err.str();
        }
        if (b.string_libs[id] != static_cast<int>(libs.size()) || libs.empty()) {
            err << "string_libs of " << id << " is " << b.string_libs[id] << ", expected "
                << libs.size();
            return err.str();
        }
    }

    if (b.string_id[no_string] != no_string || b.next_stone[no_string] != no_string) {
        return "sentinel entries moved";
    }
    if (b.string_libs[no_string] < 1000) return "sentinel liberty count came near small counts";
    return "";
}
