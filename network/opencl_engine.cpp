#include "network/opencl_engine.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "network/network_weights.h"
#include "network/winograd_weights.h"

namespace {

struct ThreadDataHolder {
    ThreadData* data = nullptr;
    bool kept = false;
    ~ThreadDataHolder() {
        if (!kept) delete data;
    }
};

thread_local ThreadDataHolder thread_holder;

}  // namespace

ThreadData* ThreadDataSlot::get() const { return thread_holder.data; }

void ThreadDataSlot::reset(ThreadData* data, bool kept) {
    if (!thread_holder.kept) delete thread_holder.data;
    thread_holder.data = data;
    thread_holder.kept = kept;
}

OpenCLEngine* OpenCLEngine::get() {
    // Made once, also when several search threads ask first at the same time.
    static OpenCLEngine* const instance = [] {
        auto* engine = new OpenCLEngine();
        bool ok = false;
        try {
            ok = engine->initialize();
        } catch (const cl::Error& e) {
            std::cerr << "OpenCL error: " << e.what() << ": " << e.err() << std::endl;
        }
        if (!ok) std::exit(1);
        return engine;
    }();
    return instance;
}

void OpenCLEngine::init_thread() {
    if (thread_data.get() != nullptr) return;
    auto* data = new ThreadData();
    data->convolve3_kernel = cl::Kernel(program, "convolve3");
    data->convolve5_kernel = cl::Kernel(program, "convolve5");
    data->winograd_input_planes_kernel = cl::Kernel(program, "winograd_input_planes");
    data->winograd_input_points_kernel = cl::Kernel(program, "winograd_input_points");
    data->winograd_product_kernel = cl::Kernel(program, "winograd_product");
    data->winograd_output_planes_kernel = cl::Kernel(program, "winograd_output_planes");
    data->winograd_output_points_kernel = cl::Kernel(program, "winograd_output_points");
    data->queue = cl::CommandQueue(cl::Context::getDefault(), cl::Device::getDefault(), 0);
    // The thread that initialises the engine keeps its record for good.
    thread_data.reset(data, !initialized);
}

void OpenCLEngine::wait_idle() {
    while (pending.load() > 0) {
    }
}

bool OpenCLEngine::can_queue() { return thread_data.get()->in_flight.load() < 2; }

namespace {

int padded_outputs(int outputs) { return (outputs + net_block_outputs - 1) / net_block_outputs * net_block_outputs; }

// The weights of one layer in the kernels' block layout: for output block
// ob, channel c and tap t, the block's weights at
// ((ob * channels + c) * taps + t) * net_block_outputs; zeros for the
// padding outputs.
std::vector<float> blocked_weights(const LayerShape& shape, const float* weights) {
    const int taps = shape.filter_size * shape.filter_size;
    std::vector<float> blocked(static_cast<size_t>(padded_outputs(shape.outputs)) * shape.channels * taps, 0.0f);
    for (int o = 0; o < shape.outputs; o++) {
        const int ob = o / net_block_outputs;
        for (int c = 0; c < shape.channels; c++) {
            for (int t = 0; t < taps; t++) {
                blocked[((static_cast<size_t>(ob) * shape.channels + c) * taps + t) * net_block_outputs +
                        o % net_block_outputs] = weights[(static_cast<size_t>(o) * shape.channels + c) * taps + t];
            }
        }
    }
    return blocked;
}

cl::Buffer read_only_buffer(std::vector<float> values) {
    return cl::Buffer(CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR, values.size() * sizeof(float), values.data());
}

}  // namespace

void OpenCLEngine::load_weights(const float* blob) {
    layers.clear();
    for (int i = 0; i < network_layer_count; i++) {
        const LayerShape shape = network_layer_shape(i);
        const float* weights = blob + network_layer_offset(i);
        std::vector<float> biases(padded_outputs(shape.outputs), 0.0f);
        std::copy(weights + shape.weight_count(), weights + shape.weight_count() + shape.outputs, biases.begin());
        ConvLayer layer;
        layer.channels = shape.channels;
        layer.outputs = shape.outputs;
        layer.filter_size = shape.filter_size;
        layer.winograd = shape.filter_size == 3 && shape.channels == 128 && shape.outputs == 128;
        layer.buffers.push_back(read_only_buffer(layer.winograd ? winograd_weights(weights, shape.channels, shape.outputs,
                                                                                   net_product_vectors(vector_width) * vector_width)
                                                                : blocked_weights(shape, weights)));
        layer.buffers.push_back(read_only_buffer(std::move(biases)));
        layers.push_back(layer);
    }
}
