#include "reader/nested_reader.h"

#include <algorithm>
#include <cmath>

#include "board/position.h"
#include "reader/pn_search.h"

int nested_budget(int node_count) {
    const float n = static_cast<float>(node_count);
    const float x = powf(2.7182817f, (450000.0f - n) * 1.6666667e-05f);
    return std::min(static_cast<int>(n * (1.0f / (x + 1.0f))), max_nested_budget);
}

NestedReader::NestedReader() = default;
NestedReader::~NestedReader() = default;

std::pair<int, int> NestedReader::numbers(const GamePosition& position, int target, int budget) {
    if (known_) return numbers_;
    if (reader_) {
        reader_->root_position = position;
    } else {
        reader_ = std::make_unique<PNSearch>(position);
    }
    numbers_ = reader_->nested_search(target, budget);
    reader_->set_root(nullptr);
    known_ = true;
    return numbers_;
}
