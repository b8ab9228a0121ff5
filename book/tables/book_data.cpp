#include <cstdint>
#include <unordered_map>

#include "book/opening_book.h"

namespace generated {
using uint64 = std::uint64_t;
#include "book/tables/BookData.h"
}  // namespace generated

const std::unordered_map<uint64_t, int>& book_data = generated::book_data;
