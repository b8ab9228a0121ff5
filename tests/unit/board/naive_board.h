/*
 * Recomputes chains, liberties and captures by scanning a plain copy of the squares, with no state
 * to keep in step. Each query floods out from a vertex through chain. play and remove change the
 * squares, while captures and liberties_after run play on a copy and leave this board alone.
 */
#pragma once

// A slow, obviously correct model of the board rules, used to check the
// incremental Board on random games.

#include <algorithm>
#include <set>
#include <vector>

#include "board/board.h"

struct NaiveBoard {
    // Rows are size + 2 long, 11 for size 9, and the squares keep the Board's indexing, so vertex
    // numbers are interchangeable.
    explicit NaiveBoard(const Board& b)
        : row(b.size + 2), squares(b.squares, b.squares + b.num_vertices) {}

    int neighbour(int v, int d) const {
        static const int dx[4] = {0, 1, 0, -1};
        static const int dy[4] = {-1, 0, 1, 0};
        return v + dy[d] * row + dx[d];
    }

    std::vector<int> chain(int v) const {
        std::vector<int> stones = {v};
        // The list grows while it is walked, so each stone found gets its own neighbours checked.
        for (size_t i = 0; i < stones.size(); i++) {
            for (int d = 0; d < 4; d++) {
                const int q = neighbour(stones[i], d);
                if (squares[q] == squares[v] &&
                    std::find(stones.begin(), stones.end(), q) == stones.end()) {
                    stones.push_back(q);
                }
            }
        }
        return stones;
    }

    int liberties(int v) const {
        // A set counts a liberty shared by several stones once.
        std::set<int> libs;
        for (int p : chain(v)) {
            for (int d = 0; d < 4; d++) {
                if (squares[neighbour(p, d)] == empty_point) libs.insert(neighbour(p, d));
            }
        }
        return static_cast<int>(libs.size());
    }

    int remove(int v) {
        const std::vector<int> stones = chain(v);
        for (int p : stones) squares[p] = empty_point;
        return static_cast<int>(stones.size());
    }

    // Plays with captures and suicide removal; returns the stones captured.
    int play(int colour, int v) {
        squares[v] = colour;
        int captured = 0;
        for (int d = 0; d < 4; d++) {
            const int q = neighbour(v, d);
            // Enemies go before the own string is tested, so a capture can free the move from
            // suicide. A chain touching v twice is counted once, because its first removal empties
            // both points.
            if (squares[q] == 1 - colour && liberties(q) == 0) captured += remove(q);
        }
        if (liberties(v) == 0) remove(v);
        return captured;
    }

    bool captures(int colour, int v) const {
        NaiveBoard copy = *this;
        return copy.play(colour, v) > 0;
    }

    // Liberties of the string holding v after the move; 0 when suicide.
    int liberties_after(int colour, int v) const {
        NaiveBoard copy = *this;
        copy.play(colour, v);
        return copy.squares[v] == colour ? copy.liberties(v) : 0;
    }

    int row;
    std::vector<int> squares;
};
