#include "network/opencl_engine.h"

#include <cstdlib>
#include <iostream>

#include "network/network_weights.h"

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
    data->merge_kernel = cl::Kernel(program, "merge");
    data->convolve3_row_kernel = cl::Kernel(program, "convolve3_row");
    data->convolve3_row32_kernel = cl::Kernel(program, "convolve3_row32");
    data->convolve3_tile32_kernel = cl::Kernel(program, "convolve3_tile32");
    data->convolve3_tile_kernel = cl::Kernel(program, "convolve3_tile");
    data->queue = cl::CommandQueue(cl::Context::getDefault(), cl::Device::getDefault(), 0);
    // The thread that initialises the engine keeps its record for good.
    thread_data.reset(data, !initialized);
}

void OpenCLEngine::wait_idle() {
    while (pending.load() > 0) {
    }
}

bool OpenCLEngine::can_queue() { return thread_data.get()->in_flight.load() < 2; }

void OpenCLEngine::add_weights(size_t layer, size_t count, const float* weights) {
    if (layer >= layers.size()) layers.push_back(ConvLayer());
    cl::Buffer buffer(CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR, count * sizeof(float), const_cast<float*>(weights));
    layers.back().buffers.push_back(buffer);
}

void OpenCLEngine::load_weights(const float* blob) {
    layers.clear();
    for (int i = 0; i < network_layer_count; i++) {
        const LayerShape shape = network_layer_shape(i);
        const float* weights = blob + network_layer_offset(i);
        add_weights(i, shape.weight_count(), weights);
        add_weights(i, static_cast<size_t>(shape.outputs), weights + shape.weight_count());
        layers[i].channels = shape.channels;
        layers[i].outputs = shape.outputs;
        layers[i].filter_size = shape.filter_size;
    }
}
