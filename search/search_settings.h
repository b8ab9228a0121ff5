#pragma once

#include <limits>

#include "board/clock.h"

// The tuning values of child selection.
struct SelectionSettings {
    float unvisited_value = 5.2f;
    float prior_penalty = 0.232f;
    float exploration = 0.45f;
    float widening_slope = 4.72f;
    float widening_base = 25.44f;
};

// What a search is allowed to do; the front end fills it from the options.
struct SearchSettings {
    int threads = 1;
    int playouts = std::numeric_limits<int>::max();  // 0 also means no limit
    bool ponder = true;
    bool use_network = true;
    // Between a search's analysis lines. A line sorts the children along its
    // principal variation by visits, which changes later selections, so a
    // search that must repeat whatever the machine's speed turns it off.
    int report_interval_cs = 250;
    TimeSettings time;
    SelectionSettings selection;
};

// One search thread per CPU the process may run on (its affinity mask and
// cgroup CPU quota), at most 128.
int default_search_threads();
