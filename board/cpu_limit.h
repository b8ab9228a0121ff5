#pragma once

#include <string>

// The CPUs a cgroup v2 cpu.max text allows: ceil(quota / period) of
// "QUOTA PERIOD", or 0 when it sets no limit ("max ...") or is not such a
// text.
int cpu_max_limit(const std::string& text);

// The smallest cpu.max limit of the process's cgroup v2 group and the groups
// above it within the mounted hierarchy, found through a /proc/PID/cgroup
// file and a /proc/PID/mountinfo file; 0 when no group sets one or the files
// do not say where the group is.
int cgroup_cpu_limit(const std::string& cgroup_file, const std::string& mountinfo_file);

// The CPUs this process may run on: its affinity mask, held to its cgroup's
// CPU quota where one is set, and never more than the hardware threads; at
// least 1.
int usable_cpu_count();
