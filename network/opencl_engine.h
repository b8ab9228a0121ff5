#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "network/network_settings.h"
#include "network/opencl.h"

struct EvalRequest;

// One convolution layer: buffers[0] the weights, buffers[1] the biases.
struct ConvLayer {
    int channels = 0;
    int outputs = 0;
    int filter_size = 0;
    std::vector<cl::Buffer> buffers;
};

// The OpenCL state of one evaluating thread: nothing of it is shared.
struct ThreadData {
    cl::CommandQueue queue;
    cl::Kernel convolve3_kernel;
    cl::Kernel convolve5_kernel;
    // convolve3 for tiles of one row (any group, and groups of 32 outputs)
    // and of 2 to 4 rows (groups of 32, and smaller groups): the vectoriser
    // needs each shape as a kernel of its own.
    cl::Kernel convolve3_row_kernel;
    cl::Kernel convolve3_row32_kernel;
    cl::Kernel convolve3_tile32_kernel;
    cl::Kernel convolve3_tile_kernel;
    cl::Kernel merge_kernel;
    cl::Buffer input_buffer;
    cl::Buffer output_buffer;
    cl::Buffer merge_buffer;
    cl::Buffer result_buffer;
    bool buffers_ready = false;
    std::atomic<int> in_flight{0};
};

// The calling thread's ThreadData, deleted when that thread exits; a record
// marked kept (the main thread's) lasts until the process ends.
class ThreadDataSlot {
public:
    ThreadData* get() const;
    void reset(ThreadData* data, bool kept);
};

// Network sizes shared by the host and the kernels.
constexpr size_t net_points = 361;
constexpr size_t net_vector_floats = 128 * net_points;
constexpr size_t merge_buffer_bytes = 16 * net_points * 128 * sizeof(float);

class OpenCLEngine {
public:
    // The instance, made and initialised on the first call; ends the process
    // with status 1 when the OpenCL start-up fails.
    static OpenCLEngine* get();

    bool initialize();
    void init_thread();

    void forward(const std::vector<float>& input, std::vector<float>& output);
    void forward_async(const std::vector<float>& input, std::vector<float>& output, EvalRequest* request);
    void convolve(int filter_size, int channels, int outputs, cl::Buffer& input, cl::Buffer& output,
                  cl::Buffer& merge, std::vector<cl::Buffer>& weights);

    void wait_idle();
    bool can_queue();

    // Replaces the layers with those of a blob laid out as the compiled-in
    // weights (network_weights.h).
    void load_weights(const float* blob);
    void add_weights(size_t layer, size_t count, const float* weights);

    // Creates and builds the program from source; prints the error and
    // returns false when either fails.
    bool build_program(const std::string& source);

    NetworkSettings settings;  // set before the first evaluation
    ThreadDataSlot thread_data;
    std::vector<ConvLayer> layers;
    cl::Program program;
    size_t wavefront_size = 0;
    size_t max_workgroup_size = 0;
    std::vector<size_t> max_workgroup_dims;
    bool initialized = false;
    std::atomic<int> pending{0};

private:
    OpenCLEngine() = default;
    void run_pass(ThreadData& data, const std::vector<float>& input, std::vector<float>& output);
};

// Case-insensitive tests of a device vendor text for the scored vendors.
struct VendorMatches {
    bool advanced_micro_devices;
    bool amd;
    bool nvidia;
    bool intel;
};
VendorMatches vendor_contains(const std::string& vendor);

// "CPU", "GPU", or "R U SERIOUS?" for any other device type value.
std::string device_type_name(cl_device_type type);

// The score that chooses the device: vendor points, 100 for a GPU, and ten
// times the platform's version number.
int device_score(const std::string& vendor, cl_device_type type, float platform_version);

// The number in a platform version text such as "OpenCL 3.0 ..."; 0 when
// the text has no word and number.
float platform_version_number(const std::string& version);
