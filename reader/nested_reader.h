#pragma once

#include <memory>
#include <utility>

class GamePosition;
class PNSearch;

// The curve below tends to the tree size itself (half of it at 450,000
// nodes), which a large group's hundred children per expansion reach: a cap
// keeps every second-level search small.
constexpr int max_nested_budget = 1000;

// Iterations of a second-level search for a first-level tree of node_count
// nodes: node_count / (1 + e^((450000 - node_count) / 60000)) in single
// precision, at most max_nested_budget; 0 up to 1756 nodes.
int nested_budget(int node_count);

// The second-level search of one expansion: run at most once, on a copy of
// the expanded leaf's position, its numbers handed to every child that asks.
// The reader is kept between expansions so that its buffers are reused.
class NestedReader {
public:
    NestedReader();
    ~NestedReader();

    // A new expansion begins: the next request searches again.
    void forget() { known_ = false; }
    std::pair<int, int> numbers(const GamePosition& position, int target, int budget);

private:
    std::unique_ptr<PNSearch> reader_;
    bool known_ = false;
    std::pair<int, int> numbers_;
};
