#pragma once

#include <atomic>

#include "board/position.h"

class TreeNode;

// Points where the search meets the network and the opening book. Until they
// are built in, the search runs on feature priors and has no book.

// Per-thread network state: made before a thread searches, freed when a
// worker thread ends.
void search_thread_init();
void search_thread_exit();

// False while the calling thread has too many evaluations in flight.
bool search_thread_can_queue();

// Returns once no network evaluation is pending anywhere.
void search_wait_idle();

// Priors of the root, averaged over the board symmetries.
void network_expand_root(std::atomic<int>* node_count, const Position& pos, TreeNode& node);

// Expands a leaf from one network evaluation on the calling thread.
void network_expand_leaf(std::atomic<int>* node_count, const Position& pos, TreeNode& node);

// A book move for the side to move, or -1.
int search_book_move(const Position& pos);

// The book is asked while fewer moves than this have been played.
constexpr int book_ply_limit = 30;
