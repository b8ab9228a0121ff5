// Network evaluation rates on the OpenCL device: netbench's evaluation
// (planes, one pass under a random symmetry, softmax) on one thread, a root
// expansion (8 passes), and bare passes on 1 to N threads each with its own
// queue, the searched case.
//
// usage: netbench [seconds per measurement] [max threads]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "board/position.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "search/search_settings.h"
#include "network/neural_net.h"
#include "network/opencl_engine.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double seconds_since(SteadyClock::time_point t0) { return std::chrono::duration<double>(SteadyClock::now() - t0).count(); }

// The workers run passes without pause and share one counter. The rate is the counter's growth
// over a window in the middle of their run, so neither thread start nor shutdown is measured.
double passes_per_second(int threads, double seconds) {
    std::atomic<long> passes{0};
    std::atomic<bool> stop{false};
    auto body = [&]() {
        OpenCLEngine* engine = OpenCLEngine::get();
        // Every worker sets up its own thread state before its first forward().
        engine->init_thread();
        std::vector<float> input(net_vector_floats, 0.0f);
        std::vector<float> output(net_vector_floats, 0.0f);
        for (size_t i = 0; i < 24 * net_points; i += 3) input[i] = 1.0f;
        while (!stop.load()) {
            engine->forward(input, output);
            passes++;
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) workers.emplace_back(body);
    // Gives the workers time to start and settle before the first reading of the counter.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    long start = passes.load();
    SteadyClock::time_point t0 = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    long done = passes.load() - start;
    // The real elapsed time is the divisor, because a sleep may last longer than asked.
    double elapsed = seconds_since(t0);
    stop = true;
    // The workers hold references to passes and stop, so they must be joined before this function
    // returns.
    for (std::thread& w : workers) w.join();
    return done / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    int max_threads = argc > 2 ? std::atoi(argv[2]) : default_search_threads();
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    set_network_compute_units(max_threads);
    NeuralNet* net = NeuralNet::get();

    Position pos;
    pos.init(19, 7.5f);
    // Left untimed, so that the one-off cost does not fall into the first measurement.
    net->get_scored_moves(pos, SymmetryMode::average);  // builds the kernels

    int evaluations = 0;
    SteadyClock::time_point t0 = SteadyClock::now();
    // The clock is checked before each evaluation, so the last one may run past the limit. The
    // rate therefore divides by the time really taken: a 5 s run that ends at 5.02 s is divided by
    // 5.02.
    while (seconds_since(t0) < seconds) {
        net->get_scored_moves(pos, SymmetryMode::random);
        evaluations++;
    }
    std::printf("netbench evaluations: %.1f p/s\n", evaluations / seconds_since(t0));

    t0 = SteadyClock::now();
    const int roots = 5;
    for (int i = 0; i < roots; i++) net->get_scored_moves(pos, SymmetryMode::average);
    std::printf("root expansion (8 passes): %.1f ms\n", seconds_since(t0) / roots * 1000.0);

    // Thread counts double, so a maximum of 6 measures 1, 2 and 4.
    for (int threads = 1; threads <= max_threads; threads *= 2) {
        std::printf("passes on %d threads: %.1f passes/s\n", threads, passes_per_second(threads, seconds));
        std::fflush(stdout);
    }
    return 0;
}
