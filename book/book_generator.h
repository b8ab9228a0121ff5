#pragma once

#include <cstdint>
#include <map>
#include <string>

// Positions counted fewer times than this are left out of the book.
constexpr int book_min_count = 10;

// Counts the canonical keys of the positions along the main lines of every
// 19x19 game of the SGF collection and writes the positions counted at least
// book_min_count times as "BookData.h" in the working directory. Games that
// fail to load are walked as far as they were read. Raises
// std::runtime_error("Error opening file") before counting when the file
// cannot be read.
void generate_book(std::string file_name);

// The text of BookData.h for the entries, in ascending key order.
std::string book_source_text(const std::map<uint64_t, int>& book_entries);
