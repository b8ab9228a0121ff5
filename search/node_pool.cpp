/*
 * Hands out node blocks by bumping a thread-local cursor through a chunk, locking only to take
 * another chunk. A generation number ties each cursor to its pool and to the current set of trees:
 * closing the last tree resets the chunk count and changes the number, which makes old cursors
 * take a new chunk.
 */
#include "search/node_pool.h"

#include <cassert>
#include <new>

namespace {

// Starts at 1 so that a new thread's cursor, at generation 0, matches no pool.
std::atomic<uint64_t> next_generation{1};

uint64_t new_generation() { return next_generation.fetch_add(1, std::memory_order_relaxed); }

// The chunk this thread carves from, valid while its pool is at generation.
struct Cursor {
    uint64_t generation = 0;
    char* next = nullptr;
    char* end = nullptr;
};

thread_local Cursor cursor;

}  // namespace

NodePool::NodePool() : generation_(new_generation()) {}

NodePool::~NodePool() {
    assert(trees_ == 0);
    for (char* chunk : chunks_) ::operator delete(chunk, std::align_val_t(block_alignment));
}

void* NodePool::allocate(size_t bytes) {
    assert(bytes % block_alignment == 0 && bytes <= chunk_bytes);
    uint64_t generation = generation_.load(std::memory_order_acquire);
    // A block that does not fit leaves the chunk's tail unused: with 64 bytes left, a request for
    // 128 takes a new chunk.
    if (cursor.generation != generation || static_cast<size_t>(cursor.end - cursor.next) < bytes) {
        char* chunk = take_chunk();
        cursor = {generation, chunk, chunk + chunk_bytes};
    }
    char* block = cursor.next;
    cursor.next += bytes;
    return block;
}

char* NodePool::take_chunk() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (in_use_ == chunks_.size()) {
        chunks_.push_back(static_cast<char*>(::operator new(chunk_bytes, std::align_val_t(block_alignment))));
    }
    return chunks_[in_use_++];
}

size_t NodePool::chunks_held() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return chunks_.size();
}

size_t NodePool::chunks_in_use() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return in_use_;
}

void NodePool::open_tree() {
    std::lock_guard<std::mutex> guard(mutex_);
    trees_++;
}

// No thread expands a node of the pool's trees now, so no cursor is in use.
void NodePool::close_tree() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (--trees_ > 0) return;
    in_use_ = 0;
    generation_.store(new_generation(), std::memory_order_release);
}

NodeLease::NodeLease(NodePool& pool) : pool_(pool) { pool_.open_tree(); }

NodeLease::~NodeLease() { pool_.close_tree(); }
