#include "search/search_hooks.h"

bool network_available(const Position&) { return false; }

void search_thread_init() {}

void search_thread_exit() {}

bool search_thread_can_queue() { return true; }

void search_wait_idle() {}

void network_expand_root(std::atomic<int>*, const Position&, TreeNode&) {}

void network_expand_leaf(std::atomic<int>*, const Position&, TreeNode&) {}

int search_book_move(const Position&) { return -1; }
