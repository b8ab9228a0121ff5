#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "board/cpu_limit.h"

TEST(CpuLimit, CpuMaxTexts) {
    const std::pair<const char*, int> cases[] = {
        {"max 100000", 0},     {"max", 0},          {"100000 100000", 1}, {"150000 100000", 2},
        {"50000 100000", 1},   {"800000 100000\n", 8}, {"1000 100000", 1},   {"200000 50000", 4},
        {"", 0},               {"0 100000", 0},     {"100000 0", 0},      {"-100000 100000", 0},
        {"100000", 0},         {"12x 100000", 0},   {"100000 100000 9", 0},
    };
    for (const auto& [text, cpus] : cases) EXPECT_EQ(cpu_max_limit(text), cpus) << '"' << text << '"';
}

namespace {

// A cgroup v2 hierarchy under a scratch folder, with the /proc files that
// point into it.
class CgroupTree : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/vexlo-cgroup-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string path(const std::string& name) const { return root_ + "/" + name; }

    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name)) << text;
    }

    // mountinfo lines for a cgroup2 mount of `root` at the scratch
    // folder's "mnt" and an unrelated mount before it.
    std::string mountinfo(const std::string& root, const std::string& point = "mnt") const {
        return "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
               "30 22 0:26 " + root + " " + path(point) + " rw,nosuid shared:9 - cgroup2 cgroup2 rw\n";
    }

    int limit() const { return cgroup_cpu_limit(path("cgroup"), path("mountinfo")); }

    std::string root_;
};

}  // namespace

TEST_F(CgroupTree, OwnGroupsQuota) {
    write("cgroup", "0::/box\n");
    write("mountinfo", mountinfo("/"));
    write("mnt/box/cpu.max", "250000 100000\n");
    EXPECT_EQ(limit(), 3);
}

TEST_F(CgroupTree, SmallestQuotaOfTheGroupAndThoseAbove) {
    write("cgroup", "12:cpu,cpuacct:/v1/place\n0::/slice/box/inner\n");
    write("mountinfo", mountinfo("/"));
    write("mnt/slice/cpu.max", "400000 100000\n");
    write("mnt/slice/box/cpu.max", "150000 100000\n");
    write("mnt/slice/box/inner/cpu.max", "max 100000\n");
    EXPECT_EQ(limit(), 2);
    write("mnt/slice/box/cpu.max", "max 100000\n");
    EXPECT_EQ(limit(), 4);
}

TEST_F(CgroupTree, GroupBelowTheMountedRoot) {
    // A container's namespace root mounted at the folder: the group path is
    // the part below it.
    write("cgroup", "0::/kube/pod1/app\n");
    write("mountinfo", mountinfo("/kube/pod1"));
    write("mnt/app/cpu.max", "100000 100000\n");
    EXPECT_EQ(limit(), 1);
    write("mountinfo", mountinfo("/elsewhere"));
    EXPECT_EQ(limit(), 0);
}

TEST_F(CgroupTree, NoQuota) {
    // The root group has no cpu.max; a v1-only system has no "0::" line or
    // no cgroup2 mount; missing files say nothing.
    write("mountinfo", mountinfo("/"));
    write("cgroup", "0::/\n");
    EXPECT_EQ(limit(), 0);
    write("cgroup", "4:memory:/x\n1:cpu:/\n");
    write("mnt/x/cpu.max", "100000 100000\n");
    EXPECT_EQ(limit(), 0);
    write("cgroup", "0::/x\n");
    write("mountinfo", "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n");
    EXPECT_EQ(limit(), 0);
    EXPECT_EQ(cgroup_cpu_limit(path("none"), path("none")), 0);
}

TEST_F(CgroupTree, EscapedMountPoint) {
    write("cgroup", "0::/box\n");
    write("mountinfo", "30 22 0:26 / " + path("a\\040b") + " rw shared:9 - cgroup2 cgroup2 rw\n");
    write("a b/box/cpu.max", "300000 100000\n");
    EXPECT_EQ(limit(), 3);
}

TEST(CpuLimit, UsableCpusFollowTheAffinityMask) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    const int usable = usable_cpu_count();
    EXPECT_GE(usable, 1);
    EXPECT_LE(usable, std::max(hardware, 1));
    EXPECT_LE(usable, CPU_COUNT(&saved));

    // The mask belongs to the calling thread, which this test runs on alone.
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    const int pinned = usable_cpu_count();
    ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
    EXPECT_EQ(pinned, 1);
}
