#include <algorithm>
#include <iostream>

#include "network/neural_net.h"
#include "network/opencl_engine.h"

namespace {

constexpr int input_channels = input_plane_count;
constexpr int result_channels = 3;
static_assert(net_vector_floats >= input_channels * net_points, "the host vectors hold the input planes");

// The 5x5 layer's input: each channel as is, with column 18 zeroed and with
// column 0 zeroed, in padded planes.
void write_padded_input(const std::vector<float>& input, std::vector<float>& padded) {
    for (int c = 0; c < input_channels; c++) {
        float* plain = padded.data() + static_cast<size_t>(3 * c) * net_plane_floats;
        float* no_last = plain + net_plane_floats;
        float* no_first = no_last + net_plane_floats;
        for (int point = 0; point < static_cast<int>(net_points); point++) {
            const float v = input[c * net_points + point];
            const int x = point % 19;
            const int at = padded_index(point);
            plain[at] = v;
            no_last[at] = x == 18 ? 0.0f : v;
            no_first[at] = x == 0 ? 0.0f : v;
        }
    }
}

}  // namespace

void OpenCLEngine::convolve(const ConvLayer& layer, cl::Buffer& input, cl::Buffer& output, bool input_by_point,
                            bool output_by_point) {
    if (layer.winograd) {
        convolve_winograd(layer, input, output, input_by_point, output_by_point);
        return;
    }
    ThreadData& data = *thread_data.get();
    cl::Kernel& kernel = layer.filter_size == 5 ? data.convolve5_kernel : data.convolve3_kernel;
    const int output_blocks = (layer.outputs + net_block_outputs - 1) / net_block_outputs;
    // Work-groups of a few output blocks over the same points.
    const int group_blocks = std::min(output_blocks, 4);
    try {
        kernel.setArg(0, input);
        kernel.setArg(1, output);
        kernel.setArg(2, layer.buffers[0]);
        kernel.setArg(3, layer.buffers[1]);
        kernel.setArg(4, layer.channels);
        data.queue.enqueueNDRangeKernel(kernel, cl::NullRange, cl::NDRange(net_plane_blocks(vector_width), output_blocks),
                                        cl::NDRange(1, group_blocks));
    } catch (const cl::Error& e) {
        std::cerr << "Error in convolve: " << e.what() << ": " << e.err() << std::endl;
    }
}

void OpenCLEngine::convolve_winograd(const ConvLayer& layer, cl::Buffer& input, cl::Buffer& output,
                                     bool input_by_point, bool output_by_point) {
    ThreadData& data = *thread_data.get();
    cl::Kernel& input_kernel = input_by_point ? data.winograd_input_points_kernel : data.winograd_input_planes_kernel;
    cl::Kernel& output_kernel =
        output_by_point ? data.winograd_output_points_kernel : data.winograd_output_planes_kernel;
    const int channel_vectors = 128 / vector_width;
    const int tile_blocks = net_tiles / net_product_tiles;
    try {
        input_kernel.setArg(0, input);
        input_kernel.setArg(1, data.transformed_input);
        data.queue.enqueueNDRangeKernel(input_kernel, cl::NullRange, cl::NDRange(net_tiles, channel_vectors),
                                        cl::NDRange(net_tiles, 1));
        data.winograd_product_kernel.setArg(0, data.transformed_input);
        data.winograd_product_kernel.setArg(1, layer.buffers[0]);
        data.winograd_product_kernel.setArg(2, data.products);
        data.queue.enqueueNDRangeKernel(
            data.winograd_product_kernel, cl::NullRange,
            cl::NDRange(tile_blocks, channel_vectors / net_product_vectors(vector_width), net_tile_values),
            cl::NDRange(tile_blocks, 1, 1));
        output_kernel.setArg(0, data.products);
        output_kernel.setArg(1, output);
        output_kernel.setArg(2, layer.buffers[1]);
        data.queue.enqueueNDRangeKernel(output_kernel, cl::NullRange, cl::NDRange(net_tiles, channel_vectors),
                                        cl::NDRange(net_tiles, 1));
    } catch (const cl::Error& e) {
        std::cerr << "Error in convolve: " << e.what() << ": " << e.err() << std::endl;
    }
}

void OpenCLEngine::run_pass(ThreadData& data, const std::vector<float>& input) {
    if (!data.buffers_ready) {
        // Zeros from the start: no kernel writes off the board's rows and
        // columns but the direct kernels, which write zeros there.
        std::vector<float> zeros(net_padded_floats, 0.0f);
        const size_t bytes = zeros.size() * sizeof(float);
        data.input_buffer = cl::Buffer(CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes, zeros.data());
        data.output_buffer = cl::Buffer(CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes, zeros.data());
        for (cl::Buffer& buffer : data.point_buffers) {
            buffer = cl::Buffer(CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR | CL_MEM_HOST_NO_ACCESS, bytes, zeros.data());
        }
        const size_t transformed_bytes = net_transformed_floats * sizeof(float);
        data.transformed_input = cl::Buffer(CL_MEM_READ_WRITE | CL_MEM_HOST_NO_ACCESS, transformed_bytes);
        data.products = cl::Buffer(CL_MEM_READ_WRITE | CL_MEM_HOST_NO_ACCESS, transformed_bytes);
        data.padded_input.assign(static_cast<size_t>(3 * input_channels) * net_plane_floats, 0.0f);
        data.padded_result.assign(static_cast<size_t>(result_channels) * net_plane_floats, 0.0f);
        data.buffers_ready = true;
    }
    write_padded_input(input, data.padded_input);
    data.queue.enqueueWriteBuffer(data.input_buffer, CL_FALSE, 0, data.padded_input.size() * sizeof(float),
                                  data.padded_input.data());
    // Planes in input_buffer; between two Winograd layers the activations
    // go by point, through point_buffers in turn.
    bool by_point = false;
    int next_points = 0;
    for (size_t i = 0; i < layers.size(); i++) {
        const bool to_points = layers[i].winograd && i + 1 < layers.size() && layers[i + 1].winograd;
        cl::Buffer& from = by_point ? data.point_buffers[1 - next_points] : data.input_buffer;
        cl::Buffer& to = to_points ? data.point_buffers[next_points] : data.output_buffer;
        convolve(layers[i], from, to, by_point, to_points);
        if (to_points) {
            next_points = 1 - next_points;
        } else {
            std::swap(data.input_buffer, data.output_buffer);
        }
        by_point = to_points;
    }
    data.queue.enqueueReadBuffer(data.input_buffer, CL_FALSE, 0, data.padded_result.size() * sizeof(float),
                                 data.padded_result.data());
}

void OpenCLEngine::finish_pass(ThreadData& data, std::vector<float>& output) {
    data.queue.finish();
    for (int c = 0; c < result_channels; c++) {
        for (int point = 0; point < static_cast<int>(net_points); point++) {
            output[c * net_points + point] = data.padded_result[c * net_plane_floats + padded_index(point)];
        }
    }
}

void OpenCLEngine::forward(const std::vector<float>& input, std::vector<float>& output) {
    ThreadData& data = *thread_data.get();
    data.in_flight += 1;
    run_pass(data, input);
    finish_pass(data, output);
    data.in_flight -= 1;
}

void OpenCLEngine::forward_async(const std::vector<float>& input, std::vector<float>& output, EvalRequest* request) {
    ThreadData& data = *thread_data.get();
    data.in_flight += 1;
    run_pass(data, input);
    pending += 1;
    finish_pass(data, output);
    NeuralNet::get()->complete_evaluation(request);
}
