#pragma once

#include <cstdint>
#include <vector>

#include "board/board.h"

// A Board that keeps its position hash and ko hash current.
class HashedBoard : public Board {
public:
    HashedBoard() = default;
    HashedBoard(const HashedBoard&) = default;
    HashedBoard& operator=(const HashedBoard&) = default;

    void reset(int size);
    uint64_t compute_hash();
    uint64_t compute_ko_hash();
    int play_stone(int colour, int vertex);
    int remove_string(int stone);
    uint64_t ko_hash_after(int colour, int vertex) const;
    std::vector<uint64_t> symmetric_hashes() const;
    uint64_t canonical_hash() const;

    uint64_t hash;
    uint64_t ko_hash;
};
