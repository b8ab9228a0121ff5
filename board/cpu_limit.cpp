#include "board/cpu_limit.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Parses all of text as a positive decimal number; 0 when it is not one.
long long positive_number(const std::string& text) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return 0;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value <= 0) return 0;
    return value;
}

std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// mountinfo writes blanks, tabs, line ends and backslashes in paths as \ooo.
std::string unescaped(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); i++) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

struct Mount {
    std::string root;   // the folder of the hierarchy mounted there
    std::string point;  // where it is mounted
};

std::vector<Mount> cgroup2_mounts(const std::string& mountinfo_file) {
    std::vector<Mount> mounts;
    std::ifstream in(mountinfo_file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        // Six fields, optional ones up to "-", then the file system type.
        if (fields.size() < 6) continue;
        auto dash = std::find(fields.begin() + 6, fields.end(), "-");
        if (dash == fields.end() || dash + 1 == fields.end() || dash[1] != "cgroup2") continue;
        mounts.push_back({unescaped(fields[3]), unescaped(fields[4])});
    }
    return mounts;
}

// The path of the process's group in the cgroup v2 hierarchy ("0::PATH").
std::string cgroup2_group(const std::string& cgroup_file) {
    std::ifstream in(cgroup_file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 3, "0::") == 0) return line.substr(3);
    }
    return "";
}

int affinity_cpu_count() {
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) return 0;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const int status = sched_getaffinity(0, size, set);
        const int count = status == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (status == 0) return count;
        if (errno != EINVAL) return 0;  // EINVAL: the mask is larger
    }
    return 0;
}

}  // namespace

int cpu_max_limit(const std::string& text) {
    std::istringstream in(text);
    std::string quota_text, period_text, more;
    if (!(in >> quota_text >> period_text) || (in >> more)) return 0;
    const long long quota = positive_number(quota_text);
    const long long period = positive_number(period_text);
    if (quota == 0 || period == 0) return 0;
    const long long cpus = quota / period + (quota % period != 0 ? 1 : 0);
    return static_cast<int>(std::min<long long>(cpus, INT_MAX));
}

int cgroup_cpu_limit(const std::string& cgroup_file, const std::string& mountinfo_file) {
    const std::string group = cgroup2_group(cgroup_file);
    if (group.empty() || group[0] != '/' || group.find("/..") != std::string::npos) return 0;
    for (const Mount& mount : cgroup2_mounts(mountinfo_file)) {
        std::string folder;
        if (mount.root == "/") {
            folder = group;
        } else if (group == mount.root || group.compare(0, mount.root.size() + 1, mount.root + "/") == 0) {
            folder = group.substr(mount.root.size());
        } else {
            continue;
        }
        if (!folder.empty() && folder.back() == '/') folder.pop_back();
        int limit = 0;
        for (;;) {
            const int here = cpu_max_limit(first_line(mount.point + folder + "/cpu.max"));
            if (here > 0 && (limit == 0 || here < limit)) limit = here;
            if (folder.empty()) break;
            folder.erase(folder.rfind('/'));
        }
        return limit;
    }
    return 0;
}

int usable_cpu_count() {
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    const int allowed = affinity_cpu_count();
    int count = allowed > 0 ? allowed : hardware;
    if (hardware > 0) count = std::min(count, hardware);
    const int quota = cgroup_cpu_limit("/proc/self/cgroup", "/proc/self/mountinfo");
    if (quota > 0) count = std::min(count, quota);
    return std::max(count, 1);
}
