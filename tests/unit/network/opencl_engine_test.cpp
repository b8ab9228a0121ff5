#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "network/kernel_source.h"
#include "tests/unit/network/net_fixture.h"

namespace {

// Outputs padded to whole blocks of the direct kernels; the 128-to-128 3x3
// layers hold 36 transformed weights a filter.
TEST(OpenCLEngine, FourteenLayersOfWeightsAndBiases) {
    OpenCLEngine* engine = started_engine();
    ASSERT_EQ(engine->layers.size(), 14u);
    for (int i = 0; i < 14; i++) {
        const ConvLayer& layer = engine->layers[i];
        LayerShape shape = network_layer_shape(i);
        EXPECT_EQ(layer.channels, shape.channels);
        EXPECT_EQ(layer.outputs, shape.outputs);
        EXPECT_EQ(layer.filter_size, shape.filter_size);
        ASSERT_EQ(layer.buffers.size(), 2u);
        const size_t outputs = i == 13 ? 4 : 128;
        const bool winograd = i > 0 && i < 13;
        EXPECT_EQ(layer.winograd, winograd);
        const size_t filter_floats = winograd ? 36 : shape.filter_size * shape.filter_size;
        EXPECT_EQ(layer.buffers[0].getInfo<CL_MEM_SIZE>(), shape.channels * filter_floats * outputs * 4);
        EXPECT_EQ(layer.buffers[1].getInfo<CL_MEM_SIZE>(), outputs * 4);
    }
    EXPECT_EQ(network_weights_bytes, network_weight_total * 4);
    EXPECT_EQ(network_layer_offset(14), network_weight_total);
}

TEST(OpenCLEngine, InFlightThrottleAndIdleWait) {
    OpenCLEngine* engine = started_engine();
    ThreadData* data = engine->thread_data.get();
    EXPECT_TRUE(engine->can_queue());
    data->in_flight = 1;
    EXPECT_TRUE(engine->can_queue());
    data->in_flight = 2;
    EXPECT_FALSE(engine->can_queue());
    data->in_flight = 0;
    engine->wait_idle();
    EXPECT_EQ(engine->pending.load(), 0);
    engine->init_thread();
    EXPECT_EQ(engine->thread_data.get(), data);
}

TEST(OpenCLEngine, DeviceScoresAndNames) {
    EXPECT_EQ(device_score("NVIDIA Corporation", CL_DEVICE_TYPE_GPU, 1.2f), 1112);
    EXPECT_EQ(device_score("Advanced Micro Devices, Inc.", CL_DEVICE_TYPE_GPU, 2.0f), 1120);
    EXPECT_EQ(device_score("Advanced Micro Devices, AMD", CL_DEVICE_TYPE_CPU, 1.2f), 2012);
    EXPECT_EQ(device_score("Intel(R) Corporation", CL_DEVICE_TYPE_GPU, 2.1f), 621);
    EXPECT_EQ(device_score("GenuineIntel", CL_DEVICE_TYPE_CPU, 1.2f), 512);
    EXPECT_EQ(device_score("AuthenticAMD", CL_DEVICE_TYPE_CPU, 3.0f), 1030);
    EXPECT_EQ(device_score("Someone", CL_DEVICE_TYPE_CPU, 1.2f), 12);
    EXPECT_EQ(device_score("Someone", CL_DEVICE_TYPE_GPU | CL_DEVICE_TYPE_CPU, 1.2f), 12);
    EXPECT_EQ(device_type_name(CL_DEVICE_TYPE_CPU), "CPU");
    EXPECT_EQ(device_type_name(CL_DEVICE_TYPE_GPU), "GPU");
    EXPECT_EQ(device_type_name(CL_DEVICE_TYPE_ACCELERATOR), "R U SERIOUS?");
    EXPECT_EQ(device_type_name(CL_DEVICE_TYPE_GPU | CL_DEVICE_TYPE_CPU), "R U SERIOUS?");
    EXPECT_FLOAT_EQ(platform_version_number("OpenCL 3.0 PoCL 3.1+debian"), 3.0f);
    EXPECT_FLOAT_EQ(platform_version_number("OpenCL 1.2 CUDA"), 1.2f);
    EXPECT_FLOAT_EQ(platform_version_number("garbage"), 0.0f);
}

// Start-up in a fresh process with an empty kernel cache, as on a first
// start: the report, then the upload on one line, and nothing else (no
// message of the kernel build).
TEST(OpenCLEngineDeathTest, StartUpReport) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string cache = testing::TempDir() + "vexlo-fresh-cache-XXXXXX";
            if (mkdtemp(&cache[0]) == nullptr) std::exit(2);
            setenv("POCL_CACHE_DIR", cache.c_str(), 1);
            started_engine();
            std::filesystem::remove_all(cache);
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "^Initializing OpenCL\n"
        "Detected [0-9]+ OpenCL platforms\n"
        "Platform version: OpenCL [^\n]*\n"
        "Platform profile: [^\n]*\n"
        "Platform name:    [^\n]*\n"
        "Platform vendor:  [^\n]*\n"
        "(Device [^\n]*\n)*"
        "Device name:   [^ \n][^\n]*\n"
        "Device type:   CPU\n"
        "Device vendor: [^\n]*\n"
        "Device driver: [^\n]*\n"
        "Device speed:  [0-9]+ Mhz\n"
        "Device cores:  [0-9]+ CU\n"
        "Device score:  [0-9]+\n"
        "(Platform [^\n]*\n|Device [^\n]*\n)*"
        "Selected platform: [^\n]+\n"
        "Selected device: [^ \n][^\n]*\n"
        "with OpenCL [0-9]\\.[0-9] capability\n"
        "Wavefront/Warp size: [0-9]+\n"
        "Max workgroup size: [0-9]+\n"
        "Max workgroup dimensions: ([0-9]+ )+\n"
        "Transferring weights to GPU\\.\\.\\.done\n$");
}

// A CPU device is held to the compute units asked for (PoCL's basic device,
// which has one, or a sub-device), and the kernels use its native float
// width.
TEST(OpenCLEngineDeathTest, CpuDeviceHeldToTheComputeUnitsAskedFor) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            set_network_compute_units(2);
            OpenCLEngine* engine = started_engine();
            const cl::Device& device = cl::Device::getDefault();
            if (device.getInfo<CL_DEVICE_TYPE>() != CL_DEVICE_TYPE_CPU) std::exit(0);
            const bool held = device.getInfo<CL_DEVICE_MAX_COMPUTE_UNITS>() <= 2;
            const bool width = engine->vector_width ==
                               kernel_vector_width(device.getInfo<CL_DEVICE_NATIVE_VECTOR_WIDTH_FLOAT>());
            std::exit(held && width ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

// The native width where the kernels can use it, 16 for any other (a GPU
// may say 1).
TEST(OpenCLEngine, KernelVectorWidthFollowsTheDevice) {
    const std::pair<cl_uint, int> cases[] = {{1, 16}, {2, 16}, {4, 4}, {8, 8}, {16, 16}, {32, 16}};
    for (const auto& [native, width] : cases) EXPECT_EQ(kernel_vector_width(native), width) << native;
}

TEST(OpenCLEngineDeathTest, MissingPlatformOrDeviceSaysWhatToInstallOrSet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    mkdir("/tmp/vexlo-no-icd", 0755);
    EXPECT_EXIT(
        {
            setenv("OCL_ICD_VENDORS", "/tmp/vexlo-no-icd", 1);
            NeuralNet::get();
        },
        testing::ExitedWithCode(1),
        "^Initializing OpenCL\nNo OpenCL platform \\(clGetPlatformIDs failed\\): install an OpenCL "
        "driver, such as the pocl-opencl-icd package for the processor\n$");
    // PoCL lists no device when it cannot make its kernel cache folder; with
    // a file, or a folder that nothing can be made in (root included), it
    // lists the device and fails the build.
    const std::string file = "/tmp/vexlo-pocl-cache-file";
    std::fclose(std::fopen(file.c_str(), "w"));
    for (const std::string& cache : {std::string("/proc/vexlo-no-cache"), file, std::string("/proc")}) {
        EXPECT_EXIT(
            {
                setenv("POCL_CACHE_DIR", cache.c_str(), 1);
                NeuralNet::get();
            },
            testing::ExitedWithCode(1),
            "\nNo OpenCL device: PoCL needs a writable kernel cache folder; set POCL_CACHE_DIR to one "
            "\\(or give the user a home folder\\)\n$")
            << cache;
    }
    std::remove(file.c_str());
}

// How the start-up looks for the linker PoCL runs: an executable file, in
// the first folder that has one, empty entries skipped.
TEST(OpenCLEngine, ProgramFolderOnAPathList) {
    namespace fs = std::filesystem;
    char name[] = "/tmp/vexlo-path-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string root = name;
    for (const char* folder : {"run", "plain", "dir/ld", "other"}) fs::create_directories(root + "/" + folder);
    for (const char* file : {"run/ld", "plain/ld", "other/ld"}) std::fclose(std::fopen((root + "/" + file).c_str(), "w"));
    fs::permissions(root + "/run/ld", fs::perms::owner_all);
    fs::permissions(root + "/other/ld", fs::perms::owner_all);
    fs::permissions(root + "/plain/ld", fs::perms::owner_read | fs::perms::owner_write);
    const std::string run = root + "/run", plain = root + "/plain", dir = root + "/dir", other = root + "/other";
    const std::pair<std::string, std::string> cases[] = {
        {run, run},
        {plain + ":" + dir + ":" + run + ":" + other, run},
        {"::" + run + ":", run},
        {other + ":" + run, other},
        {plain + ":" + dir, ""},
        {root + "/missing", ""},
        {"", ""},
        {":", ""},
    };
    for (const auto& [folders, found] : cases) EXPECT_EQ(program_folder("ld", folders), found) << folders;
    fs::remove_all(root);
}

TEST(OpenCLEngineDeathTest, KernelThatDoesNotBuildEndsWithTheLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("POCL_CACHE_DIR", "/tmp/vexlo-pocl-cache", 0);
            kernel_source = "__kernel void convolve3(__global float* in) { in[0] = undeclared; }\n";
            NeuralNet::get();
        },
        testing::ExitedWithCode(1), "with OpenCL [0-9.]+ capability\n([^\n]*\n)?Error building: \n[^\n]*undeclared identifier");
}

}  // namespace
