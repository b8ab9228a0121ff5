#include "search/search_settings.h"

#include <algorithm>
#include <thread>

int default_search_threads() {
    int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return std::min(std::max(hardware, 1), 128);
}
