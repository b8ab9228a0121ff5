#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// Storage for the child blocks of search trees, kept from one tree to the
// next. Each thread carves its blocks out of a chunk of its own with a bump
// pointer, so expansions only take the pool's lock when a thread needs a new
// chunk; a thread that goes on to another pool starts a new chunk there.
// Blocks are never freed one by one: when the last tree that uses the
// pool goes, every chunk becomes free again for the next trees. The pool
// keeps the chunks of the largest set of live trees it has served, and
// frees them when it is destroyed.
class NodePool {
public:
    static constexpr size_t chunk_bytes = size_t{256} << 10;
    static constexpr size_t block_alignment = 64;

    NodePool();
    ~NodePool();
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // Storage of bytes (a multiple of block_alignment, at most chunk_bytes),
    // aligned to block_alignment; good until the pool's trees are all gone.
    void* allocate(size_t bytes);

    // Chunks taken from the system, and those handed to threads since the
    // trees were last all gone.
    size_t chunks_held() const;
    size_t chunks_in_use() const;

private:
    friend class NodeLease;
    void open_tree();
    void close_tree();
    char* take_chunk();

    mutable std::mutex mutex_;
    std::vector<char*> chunks_;  // guarded by mutex_
    size_t in_use_ = 0;          // chunks_[0, in_use_) are handed out
    int trees_ = 0;              // live trees
    // Changes whenever the chunks become free; threads' chunks of an older
    // generation are stale. Unique across pools.
    std::atomic<uint64_t> generation_;
};

// Holds the pool for one tree; the blocks of the tree's nodes must all be
// destroyed before the lease.
class NodeLease {
public:
    explicit NodeLease(NodePool& pool);
    ~NodeLease();
    NodeLease(const NodeLease&) = delete;
    NodeLease& operator=(const NodeLease&) = delete;

private:
    NodePool& pool_;
};
