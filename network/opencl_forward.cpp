#include <algorithm>
#include <iostream>

#include "network/neural_net.h"
#include "network/opencl_engine.h"

void OpenCLEngine::convolve(int filter_size, int channels, int outputs, cl::Buffer& input, cl::Buffer& output,
                            cl::Buffer& merge, std::vector<cl::Buffer>& weights) {
    ThreadData& data = *thread_data.get();
    const int width = std::min(outputs, 32);
    const int row_tiles = filter_size == 3 ? settings.row_tiles : 19;
    const int tile_rows = (row_tiles + 18) / row_tiles;
    // The vectoriser needs each tile shape as a kernel of its own.
    cl::Kernel* chosen = &data.convolve5_kernel;
    if (filter_size == 3) {
        if (tile_rows == 1) {
            chosen = width == 32 ? &data.convolve3_row32_kernel : &data.convolve3_row_kernel;
        } else if (tile_rows <= 4) {
            chosen = width == 32 ? &data.convolve3_tile32_kernel : &data.convolve3_tile_kernel;
        } else {
            chosen = &data.convolve3_kernel;
        }
    }
    cl::Kernel& kernel = *chosen;
    try {
        kernel.setArg(0, input);
        kernel.setArg(1, merge);
        kernel.setArg(2, weights[0]);
        if (filter_size == 3) {
            kernel.setArg(3, cl::Local(2016));
            kernel.setArg(4, cl::Local(static_cast<size_t>(width) * 224));
            kernel.setArg(5, tile_rows);
        } else {
            kernel.setArg(3, cl::Local(3040));
            kernel.setArg(4, cl::Local(static_cast<size_t>(width) * 224));
        }
        data.queue.enqueueNDRangeKernel(kernel, cl::NullRange, cl::NDRange(channels, outputs, row_tiles),
                                        cl::NDRange(8, width, 1));
    } catch (const cl::Error& e) {
        std::cerr << "Error in convolve: " << e.what() << ": " << e.err() << std::endl;
        return;
    }
    try {
        cl::Kernel& merge_kernel = data.merge_kernel;
        merge_kernel.setArg(0, merge);
        merge_kernel.setArg(1, output);
        merge_kernel.setArg(2, weights[1]);
        merge_kernel.setArg(3, channels >> 3);
        data.queue.enqueueNDRangeKernel(merge_kernel, cl::NullRange, cl::NDRange(outputs, net_points),
                                        cl::NDRange(std::min(outputs, 8), 19));
    } catch (const cl::Error& e) {
        std::cerr << "Error in merge: " << e.what() << ": " << e.err() << std::endl;
    }
}

void OpenCLEngine::run_pass(ThreadData& data, const std::vector<float>& input, std::vector<float>& output) {
    const size_t input_bytes = input.size() * sizeof(float);
    const size_t output_bytes = output.size() * sizeof(float);
    const size_t result_bytes = static_cast<size_t>(layers.back().outputs) * net_points * sizeof(float);
    if (!data.buffers_ready) {
        data.input_buffer = cl::Buffer(CL_MEM_READ_WRITE, input_bytes);
        data.output_buffer = cl::Buffer(CL_MEM_READ_WRITE | CL_MEM_HOST_NO_ACCESS, output_bytes);
        data.merge_buffer = cl::Buffer(CL_MEM_READ_WRITE | CL_MEM_HOST_NO_ACCESS, merge_buffer_bytes);
        data.result_buffer = cl::Buffer(CL_MEM_WRITE_ONLY, result_bytes);
        data.buffers_ready = true;
    }
    data.queue.enqueueWriteBuffer(data.input_buffer, CL_FALSE, 0, input_bytes, input.data());
    for (ConvLayer& layer : layers) {
        convolve(layer.filter_size, layer.channels, layer.outputs, data.input_buffer, data.output_buffer,
                 data.merge_buffer, layer.buffers);
        std::swap(data.input_buffer, data.output_buffer);
    }
    data.queue.enqueueCopyBuffer(data.input_buffer, data.result_buffer, 0, 0, result_bytes);
    data.queue.enqueueReadBuffer(data.result_buffer, CL_FALSE, 0, result_bytes, output.data());
}

void OpenCLEngine::forward(const std::vector<float>& input, std::vector<float>& output) {
    ThreadData& data = *thread_data.get();
    data.in_flight += 1;
    run_pass(data, input, output);
    data.queue.finish();
    data.in_flight -= 1;
}

void OpenCLEngine::forward_async(const std::vector<float>& input, std::vector<float>& output, EvalRequest* request) {
    ThreadData& data = *thread_data.get();
    data.in_flight += 1;
    run_pass(data, input, output);
    pending += 1;
    data.queue.finish();
    NeuralNet::get()->complete_evaluation(request);
}
