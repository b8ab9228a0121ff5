#include <sys/stat.h>
#include <unistd.h>

#include <boost/algorithm/string.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "network/kernel_source.h"
#include "network/opencl_engine.h"

VendorMatches vendor_contains(const std::string& vendor) {
    return {boost::icontains(vendor, "advanced micro devices"), boost::icontains(vendor, "amd"),
            boost::icontains(vendor, "nvidia"), boost::icontains(vendor, "intel")};
}

std::string device_type_name(cl_device_type type) {
    if (type == CL_DEVICE_TYPE_CPU) return "CPU";
    if (type == CL_DEVICE_TYPE_GPU) return "GPU";
    return "R U SERIOUS?";
}

int device_score(const std::string& vendor, cl_device_type type, float platform_version) {
    VendorMatches m = vendor_contains(vendor);
    int points = 0;
    if (m.advanced_micro_devices) points += 1000;
    if (m.amd) points += 1000;
    if (m.nvidia) points += 1000;
    if (m.intel) points += 500;
    if (type == CL_DEVICE_TYPE_GPU) points += 100;
    return static_cast<int>(static_cast<float>(points) + platform_version * 10.0f);
}

float platform_version_number(const std::string& version) {
    std::istringstream in(version);
    std::string word;
    float number = 0.0f;
    if (!(in >> word >> number)) return 0.0f;
    return number;
}

namespace {

std::string trimmed(std::string text) {
    boost::trim(text);
    return text;
}

const char* const pocl_cache_message =
    "No OpenCL device: PoCL needs a writable kernel cache folder; "
    "set POCL_CACHE_DIR to one (or give the user a home folder)";

const char* const pocl_linker_message =
    "No OpenCL device: PoCL needs the linker ld to build its kernels; "
    "install binutils or put ld on PATH";

bool is_pocl(const cl::Platform& platform) {
    return boost::icontains(platform.getInfo<CL_PLATFORM_NAME>(), "portable computing");
}

// The kernel cache folder PoCL makes at its start: POCL_CACHE_DIR, else one
// under XDG_CACHE_HOME, HOME or /tmp.
std::string pocl_cache_folder() {
    if (const char* folder = std::getenv("POCL_CACHE_DIR")) return folder;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && *xdg != '\0') return std::string(xdg) + "/pocl/kcache";
    if (const char* home = std::getenv("HOME")) return std::string(home) + "/.cache/pocl/kcache";
    return "/tmp/pocl/kcache";
}

// Whether PoCL's cache folder is something other than a folder this process
// can make folders in. PoCL lists its device when the name is a file or a
// folder it cannot write (it lists none when it cannot make the folder),
// and then fails every build with an empty log. A trial folder is made and
// removed, since root passes an access() test on folders it cannot write,
// such as /proc.
bool pocl_cache_unusable() {
    const std::string folder = pocl_cache_folder();
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return true;
    std::string trial = folder + "/vexlo-trial-XXXXXX";
    if (mkdtemp(&trial[0]) == nullptr) return true;
    rmdir(trial.c_str());
    return false;
}

// Set when the engine, not the user, chose PoCL's devices.
bool pocl_devices_chosen_here = false;

void report_no_device(bool pocl_without_devices) {
    if (!pocl_without_devices) {
        std::cerr << "No usable OpenCL device: install an OpenCL driver, "
                  << "such as the pocl-opencl-icd package for the processor" << std::endl;
        return;
    }
    // PoCL makes its cache folder before it looks for devices, so with the
    // folder in place the device setting left it none.
    const char* devices = std::getenv("POCL_DEVICES");
    if (devices != nullptr && !pocl_cache_unusable()) {
        std::cerr << "No OpenCL device: PoCL has no device that POCL_DEVICES=\"" << devices
                  << "\" names; set it to one PoCL has, such as pthread"
                  << (pocl_devices_chosen_here ? "" : " or basic, or unset it") << std::endl;
        return;
    }
    std::cerr << pocl_cache_message << std::endl;
}

// PoCL links every kernel it compiles with ld, which its compiler driver
// looks for on PATH; without it PoCL ends the process at the first launch
// that needs a kernel not in its cache. When PATH has no ld the system's
// standard folders are added after it; false when they have none either.
bool pocl_linker_found() {
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    if (!program_folder("ld", folders).empty()) return true;
    std::string standard(confstr(_CS_PATH, nullptr, 0), '\0');
    if (standard.empty()) return false;
    confstr(_CS_PATH, &standard[0], standard.size());
    standard.pop_back();
    if (program_folder("ld", standard).empty()) return false;
    const std::string widened = folders.empty() ? standard : folders + ":" + standard;
    setenv("PATH", widened.c_str(), 1);
    return true;
}

int compute_unit_limit = 0;

// The device the network runs on: a CPU device with more compute units than
// the limit is partitioned and its first sub-device of that many units
// used, so that the device's worker threads stay within the engine's share
// of the machine. Other devices, and a CPU device that refuses the
// partition, are used whole.
cl::Device bounded_device(cl::Device device) {
    const cl_uint units = device.getInfo<CL_DEVICE_MAX_COMPUTE_UNITS>();
    if (device.getInfo<CL_DEVICE_TYPE>() != CL_DEVICE_TYPE_CPU || compute_unit_limit <= 0 ||
        static_cast<cl_uint>(compute_unit_limit) >= units) {
        return device;
    }
    const cl_device_partition_property counts[] = {CL_DEVICE_PARTITION_BY_COUNTS, compute_unit_limit,
                                                   CL_DEVICE_PARTITION_BY_COUNTS_LIST_END, 0};
    std::vector<cl::Device> parts;
    std::string failure;
    try {
        device.createSubDevices(counts, &parts);
    } catch (const cl::Error& e) {
        failure = std::string(" (") + e.what() + ": " + std::to_string(e.err()) + ")";
    }
    if (parts.empty()) {
        std::cerr << "The OpenCL device cannot be held to " << compute_unit_limit << " compute units" << failure
                  << ": the network uses all " << units << std::endl;
        return device;
    }
    return parts.front();
}

// PoCL's CPU device ("pthread") runs kernels on worker threads of its own,
// woken for every launch. Held to N units (a sub-device, or N workers) it
// still took more than N cores: the search threads run while the workers
// compute the passes that other search threads wait for (5.2 cores at
// --threads 4), and on a sub-device the idle workers' wake-ups made a pass
// cost twice the CPU. PoCL's "basic" device runs a queue's kernels on the
// thread that waits for them, so that N search threads are N cores, at the
// same rate of passes; with a thread for every CPU it is faster as well
// (30,316 visits a second at 8 threads against 18,757 on the whole
// pthread device). An engine with a thread count asks PoCL for it, unless
// the user has chosen PoCL's devices; the sub-device bounds other CPU
// drivers, and a GPU is used whole.
void choose_pocl_device() {
    if (compute_unit_limit > 0 && std::getenv("POCL_DEVICES") == nullptr) {
        setenv("POCL_DEVICES", "basic", 1);
        pocl_devices_chosen_here = true;
    }
}

// PoCL has no folder to use for an empty POCL_CACHE_DIR and stops on it;
// without the setting it takes its own.
void drop_empty_pocl_cache_setting() {
    const char* cache = std::getenv("POCL_CACHE_DIR");
    if (cache != nullptr && *cache == '\0') unsetenv("POCL_CACHE_DIR");
}

}  // namespace

std::string program_folder(const std::string& program, const std::string& folders) {
    std::string::size_type start = 0;
    while (start <= folders.size()) {
        std::string::size_type end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return folder;
        }
    }
    return "";
}

void set_network_compute_units(int units) { compute_unit_limit = units; }

std::string selected_device_name() { return trimmed(cl::Device::getDefault().getInfo<CL_DEVICE_NAME>()); }

bool OpenCLEngine::build_program(const std::string& source) {
    try {
        program = cl::Program(source);
    } catch (const cl::Error& e) {
        std::cerr << "Error getting kernels: " << e.what() << ": " << e.err() << std::endl;
        return false;
    }
    try {
        program.build(kernel_build_options(vector_width).c_str());
    } catch (const cl::Error&) {
        std::cerr << "Error building: " << std::endl
                  << program.getBuildInfo<CL_PROGRAM_BUILD_LOG>(cl::Device::getDefault()) << std::endl;
        return false;
    }
    return true;
}

bool OpenCLEngine::initialize() {
    std::vector<cl::Platform> platforms;
    choose_pocl_device();
    drop_empty_pocl_cache_setting();
    try {
        cl::Platform::get(&platforms);
    } catch (const cl::Error& e) {
        std::cerr << "No OpenCL platform (" << e.what() << " failed): install an OpenCL driver, "
                  << "such as the pocl-opencl-icd package for the processor" << std::endl;
        return false;
    }
    std::cerr << "Detected " << platforms.size() << " OpenCL platforms" << std::endl;

    int best_score = 0;
    cl::Device best_device;
    cl::Platform best_platform;
    float best_version = 0.0f;
    bool pocl_without_devices = false;
    for (cl::Platform& platform : platforms) {
        std::string version = platform.getInfo<CL_PLATFORM_VERSION>();
        std::cerr << "Platform version: " << version << std::endl;
        std::cerr << "Platform profile: " << platform.getInfo<CL_PLATFORM_PROFILE>() << std::endl;
        std::cerr << "Platform name:    " << platform.getInfo<CL_PLATFORM_NAME>() << std::endl;
        std::cerr << "Platform vendor:  " << platform.getInfo<CL_PLATFORM_VENDOR>() << std::endl;
        float version_number = platform_version_number(version);

        std::vector<cl::Device> devices;
        try {
            platform.getDevices(CL_DEVICE_TYPE_ALL, &devices);
        } catch (const cl::Error& e) {
            std::cerr << "Error getting device: " << e.what() << ": " << e.err() << std::endl;
            devices.clear();
        }
        if (devices.empty() && is_pocl(platform)) pocl_without_devices = true;
        for (cl::Device& device : devices) {
            std::string vendor = device.getInfo<CL_DEVICE_VENDOR>();
            cl_device_type type = device.getInfo<CL_DEVICE_TYPE>();
            int score = device_score(vendor, type, version_number);
            std::cerr << "Device name:   " << trimmed(device.getInfo<CL_DEVICE_NAME>()) << std::endl;
            std::cerr << "Device type:   " << device_type_name(type) << std::endl;
            std::cerr << "Device vendor: " << vendor << std::endl;
            std::cerr << "Device driver: " << device.getInfo<CL_DRIVER_VERSION>() << std::endl;
            std::cerr << "Device speed:  " << device.getInfo<CL_DEVICE_MAX_CLOCK_FREQUENCY>() << " Mhz" << std::endl;
            std::cerr << "Device cores:  " << device.getInfo<CL_DEVICE_MAX_COMPUTE_UNITS>() << " CU" << std::endl;
            std::cerr << "Device score:  " << score << std::endl;
            if (score > best_score) {
                best_score = score;
                best_device = device;
                best_platform = platform;
                best_version = version_number;
            }
        }
    }
    if (best_score <= 0) {
        report_no_device(pocl_without_devices);
        return false;
    }

    cl::Platform::setDefault(best_platform);
    char version_text[32];
    std::snprintf(version_text, sizeof(version_text), "%2.1f", best_version);
    std::cerr << "Selected platform: " << best_platform.getInfo<CL_PLATFORM_NAME>() << std::endl;
    std::cerr << "Selected device: " << trimmed(best_device.getInfo<CL_DEVICE_NAME>()) << std::endl;
    std::cerr << "with OpenCL " << version_text << " capability" << std::endl;

    if (is_pocl(best_platform) && best_device.getInfo<CL_DEVICE_TYPE>() == CL_DEVICE_TYPE_CPU &&
        !pocl_linker_found()) {
        std::cerr << pocl_linker_message << std::endl;
        return false;
    }

    best_device = bounded_device(best_device);
    cl::Context::setDefault(cl::Context(best_device));
    cl::Device::setDefault(best_device);
    vector_width = kernel_vector_width(best_device.getInfo<CL_DEVICE_NATIVE_VECTOR_WIDTH_FLOAT>());

    if (!build_program(kernel_source)) {
        if (is_pocl(best_platform) && pocl_cache_unusable()) std::cerr << pocl_cache_message << std::endl;
        return false;
    }

    init_thread();
    wavefront_size = thread_data.get()->convolve3_kernel.getWorkGroupInfo<CL_KERNEL_PREFERRED_WORK_GROUP_SIZE_MULTIPLE>(
        best_device);
    std::cerr << "Wavefront/Warp size: " << wavefront_size << std::endl;

    max_workgroup_size = best_device.getInfo<CL_DEVICE_MAX_WORK_GROUP_SIZE>();
    max_workgroup_dims = best_device.getInfo<CL_DEVICE_MAX_WORK_ITEM_SIZES>();
    std::cerr << "Max workgroup size: " << max_workgroup_size << std::endl;
    std::cerr << "Max workgroup dimensions: ";
    for (size_t d : max_workgroup_dims) std::cerr << d << " ";
    std::cerr << std::endl;

    initialized = true;
    return true;
}
