// Playouts per second on the empty 19x19 and 9x9 boards, with one thread and
// with every hardware thread. Each playout is a search-style one: two passes
// end it, with the mercy stop.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "board/position.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "playout/ownership.h"
#include "playout/playout.h"
#include "playout/playout_patterns.h"

namespace {

double run_for(int size, int threads, double seconds) {
    Position start;
    start.init(size, 7.5f);
    std::atomic<bool> running{true};
    OwnershipStats ownership;  // shared by the threads, as in a search
    std::vector<long> counts(threads, 0);
    std::vector<std::thread> workers;
    auto t0 = std::chrono::steady_clock::now();
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([&, t] {
            long done = 0;
            while (running.load(std::memory_order_relaxed)) {
                Position copy = start;
                Playout playout;
                playout.run(copy, false, true, ownership);
                done++;
            }
            counts[t] = done;
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    running = false;
    for (auto& worker : workers) worker.join();
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    long total = 0;
    for (long c : counts) total += c;
    return total / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PlayoutPatterns::instance();
    // usage: playout_bench [SECONDS [SIZE [THREADS]]]
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int> sizes = {19, 9};
    std::vector<int> thread_counts = {1, hardware};
    if (argc > 2) sizes = {std::atoi(argv[2])};
    if (argc > 3) thread_counts = {std::atoi(argv[3])};
    for (int size : sizes) {
        for (int threads : thread_counts) {
            double rate = run_for(size, threads, seconds);
            std::printf("%2dx%-2d %d thread(s): %9.0f playouts/s (%7.0f per thread)\n", size, size,
                        threads, rate, rate / threads);
        }
    }
    return 0;
}
