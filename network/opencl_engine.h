#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "network/input_plane_table.h"
#include "network/opencl.h"

struct EvalRequest;

// One convolution layer: buffers[0] the weights, buffers[1] the biases. A
// Winograd layer (the 128-to-128 3x3 ones) holds its filters transformed
// (winograd_weights.h); the others hold theirs in the direct kernels' block
// layout, with the outputs and biases padded to a multiple of
// net_block_outputs.
struct ConvLayer {
    int channels = 0;
    int outputs = 0;
    int filter_size = 0;
    bool winograd = false;
    std::vector<cl::Buffer> buffers;
};

// The OpenCL state of one evaluating thread: nothing of it is shared.
struct ThreadData {
    cl::CommandQueue queue;
    cl::Kernel convolve3_kernel;
    cl::Kernel convolve5_kernel;
    // The Winograd kernels; the transforms from and to padded planes, or
    // activations held by point (between two Winograd layers).
    cl::Kernel winograd_input_planes_kernel;
    cl::Kernel winograd_input_points_kernel;
    cl::Kernel winograd_product_kernel;
    cl::Kernel winograd_output_planes_kernel;
    cl::Kernel winograd_output_points_kernel;
    // Two planes of activations used in turn, their padding zero; two more
    // for the activations held by point, also zero off the board.
    cl::Buffer input_buffer;
    cl::Buffer output_buffer;
    cl::Buffer point_buffers[2];
    // A Winograd layer's transformed input and its products.
    cl::Buffer transformed_input;
    cl::Buffer products;
    bool buffers_ready = false;
    // Host copies of the padded input and result planes.
    std::vector<float> padded_input;
    std::vector<float> padded_result;
    std::atomic<int> in_flight{0};
};

// The calling thread's ThreadData, deleted when that thread exits; a record
// marked kept (the main thread's) lasts until the process ends.
class ThreadDataSlot {
public:
    ThreadData* get() const;
    void reset(ThreadData* data, bool kept);
};

// Network sizes shared by the host and the kernels. A padded plane holds
// board point (y, x) at net_plane_first + y * net_plane_stride + x, zeros
// around the board; a kernel item computes net_block_outputs outputs at
// net_block_vectors vectors of consecutive points, of the kernels' vector
// width, and blocks of items cover the first net_covered_points points from
// the board's first row (net_plane_blocks).
constexpr size_t net_points = 361;
// The host's input and output vectors: the input planes in, 3 result planes
// out, both in the plain layout c * 361 + y * 19 + x.
constexpr size_t net_vector_floats = input_plane_count * net_points;
constexpr int net_plane_stride = 20;
constexpr int net_plane_first = 48;
constexpr int net_plane_floats = 480;
constexpr int net_block_outputs = 4;
constexpr int net_block_vectors = 3;
constexpr int net_covered_points = 384;
static_assert(net_covered_points % (net_block_vectors * 16) == 0, "whole blocks at every vector width");
static_assert(net_covered_points >= 19 * net_plane_stride, "the blocks cover the board");
static_assert(net_plane_first >= 2 * net_plane_stride + 2, "5x5 taps above the board stay in the plane");
static_assert(net_plane_first + net_covered_points + 2 * net_plane_stride + 2 <= net_plane_floats,
              "5x5 taps below the board stay in the plane");
constexpr size_t net_padded_floats = 128 * static_cast<size_t>(net_plane_floats);

// The blocks of points a launch covers at a vector width of 4, 8 or 16.
constexpr int net_plane_blocks(int vector_width) { return net_covered_points / (net_block_vectors * vector_width); }

// Winograd F(4x4, 3x3): 5 x 5 tiles of 4 x 4 points cover the board, each
// transformed into 36 values a channel. A product item computes
// net_product_vectors vectors of outputs (of the kernels' vector width) at
// net_product_tiles tiles, its accumulators, weights and one broadcast in
// registers: 4 x 5 with the 32 vector registers of AVX-512, 2 x 5 with the
// 16 of AVX2.
constexpr int net_tiles = 25;
constexpr int net_tile_values = 36;
constexpr size_t net_transformed_floats = static_cast<size_t>(net_tile_values) * net_tiles * 128;
constexpr int net_product_vectors(int vector_width) { return vector_width == 16 ? 4 : 2; }
constexpr int net_product_tiles = 5;
static_assert(net_tiles % net_product_tiles == 0, "product items cover the tiles");

// The index of board point `point` (y * 19 + x) in a padded plane.
constexpr int padded_index(int point) { return net_plane_first + point / 19 * net_plane_stride + point % 19; }

class OpenCLEngine {
public:
    // The instance, made and initialised on the first call; ends the process
    // with status 1 when the OpenCL start-up fails.
    static OpenCLEngine* get();

    bool initialize();
    void init_thread();

    void forward(const std::vector<float>& input, std::vector<float>& output);
    void forward_async(const std::vector<float>& input, std::vector<float>& output, EvalRequest* request);
    // One layer from input to output, both padded planes; for a Winograd
    // layer either may instead be held by point.
    void convolve(const ConvLayer& layer, cl::Buffer& input, cl::Buffer& output, bool input_by_point = false,
                  bool output_by_point = false);

    void wait_idle();
    bool can_queue();

    // Replaces the layers with those of a blob laid out as the compiled-in
    // weights (network_weights.h).
    void load_weights(const float* blob);

    // Creates and builds the program from source; prints the error and
    // returns false when either fails.
    bool build_program(const std::string& source);

    ThreadDataSlot thread_data;
    std::vector<ConvLayer> layers;
    cl::Program program;
    // The float vector width the kernels are built for (4, 8 or 16).
    int vector_width = 16;
    size_t wavefront_size = 0;
    size_t max_workgroup_size = 0;
    std::vector<size_t> max_workgroup_dims;
    bool initialized = false;
    std::atomic<int> pending{0};

private:
    OpenCLEngine() = default;
    void run_pass(ThreadData& data, const std::vector<float>& input);
    void convolve_winograd(const ConvLayer& layer, cl::Buffer& input, cl::Buffer& output, bool input_by_point,
                           bool output_by_point);
    // Waits for the pass and writes its result planes into output.
    void finish_pass(ThreadData& data, std::vector<float>& output);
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

// Holds the network to `units` cores (0: the whole device): PoCL's basic
// device, which runs each pass on the thread that waits for it, or a CPU
// device's sub-device of that many compute units when it has more. Takes
// effect when called before the first OpenCLEngine::get.
void set_network_compute_units(int units);

// The first folder of a PATH-style list that holds an executable file named
// `program`, or "" when none does. Empty entries are skipped, as the
// compiler driver that PoCL runs skips them.
std::string program_folder(const std::string& program, const std::string& folders);

// The name of the device the start-up chose, as its "Selected device" line
// gives it.
std::string selected_device_name();

// The score that chooses the device: vendor points, 100 for a GPU, and ten
// times the platform's version number.
int device_score(const std::string& vendor, cl_device_type type, float platform_version);

// The number in a platform version text such as "OpenCL 3.0 ..."; 0 when
// the text has no word and number.
float platform_version_number(const std::string& version);
