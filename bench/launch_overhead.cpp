// The device's fixed cost of a launch: passes of 14 launches (one a layer)
// of an almost empty kernel in the shape of the network's layers (global
// 8 x 32: blocks of points by blocks of 4 outputs, local 1 x 4), timed from
// the host and by profiling events.
//
//   launch_overhead [PASSES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "network/opencl.h"

namespace {

// Each work item adds to a float of its own: in the 8 x 32 range, item (3, 2) takes index 3 + 8 *
// 2 = 19. The third id is 0 in a two-dimensional range.
const char* const source =
    "__kernel void touch(__global float* a) {\n"
    "    a[get_global_id(0) + get_global_size(0) * (get_global_id(1) + get_global_size(1) * get_global_id(2))] += 1.0f;\n"
    "}\n";

// Adds up two device times from the events, the run of each launch and the idle time between
// neighbours, and sets them beside the host's wall time. Profiling counts nanoseconds, so 1e-3
// turns them into microseconds.
void time_shape(const char* name, cl::CommandQueue& queue, cl::Kernel& kernel, const cl::NDRange& global,
                const cl::NDRange& local, int passes) {
    constexpr int launches = 14;
    std::vector<cl::Event> events(launches);
    double running = 0.0, gaps = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < passes; p++) {
        for (cl::Event& event : events) queue.enqueueNDRangeKernel(kernel, cl::NullRange, global, local, nullptr, &event);
        // Profiling times can be read only from completed commands, and the next pass reuses the
        // same events.
        queue.finish();
        for (int i = 0; i < launches; i++) {
            const cl_ulong begin = events[i].getProfilingInfo<CL_PROFILING_COMMAND_START>();
            running += (events[i].getProfilingInfo<CL_PROFILING_COMMAND_END>() - begin) * 1e-3;
            // The first launch of a pass has no predecessor, so 14 launches give 13 gaps, the
            // divisor used in the report. The queue runs in order, so the unsigned difference does
            // not wrap.
            if (i > 0) gaps += (begin - events[i - 1].getProfilingInfo<CL_PROFILING_COMMAND_END>()) * 1e-3;
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s shape: %.2f ms for %d launches; a launch runs %.1f us, %.1f us between launches\n", name,
                ms / passes, launches, running / passes / launches, gaps / passes / (launches - 1));
}

}  // namespace

int main(int argc, char** argv) {
    // At least one pass, since the averages divide by the count; text that is not a number becomes
    // 0 and then 1.
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    try {
        cl::Context context(CL_DEVICE_TYPE_CPU);
        const cl::Device device = context.getInfo<CL_CONTEXT_DEVICES>()[0];
        cl::Program program(context, source);
        program.build();
        cl::Kernel kernel(program, "touch");
        // Without the profiling property the events would carry no times and getProfilingInfo
        // would fail.
        cl::CommandQueue queue(context, device, CL_QUEUE_PROFILING_ENABLE);
        cl::Buffer buffer(context, CL_MEM_READ_WRITE, sizeof(float) * 8 * 32);
        kernel.setArg(0, buffer);
        for (int round = 0; round < 3; round++) {
            time_shape("layer", queue, kernel, cl::NDRange(8, 32), cl::NDRange(1, 4), passes);
        }
    } catch (const cl::Error& error) {
        std::fprintf(stderr, "%s: %d\n", error.what(), error.err());
        return 1;
    }
    return 0;
}
