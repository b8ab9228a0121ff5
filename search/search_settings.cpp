#include "search/search_settings.h"

#include <algorithm>

#include "board/cpu_limit.h"

int default_search_threads() { return std::min(usable_cpu_count(), 128); }
