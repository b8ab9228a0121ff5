// Visits per second of a fixed-playout genmove by board size and thread
// count, on a 19x19 position past the opening book and a 9x9 one a few moves
// in. Besides wall-clock rates it prints visits per CPU second, which falls
// with lock contention but not with other programs' load on the machine, and
// the best wall-clock rate of the repeats, which other programs' load
// disturbs least.
//
// usage: search_scaling [playouts_19x19 [playouts_9x9 [repeats [threads...]]]];
// 0 playouts skip that size; the thread counts default to 1 2 4 8, and the
// efficiencies need 1 among them.

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/game.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "search/feature_priors.h"
#include "search/search_settings.h"
#include "playout/playout_patterns.h"
#include "playout/prior_weights.h"
#include "search/transposition_table.h"
#include "search/tree_search.h"

namespace {

// Keeps the search's own report off the terminal.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(2)) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(null);
    }
    ~QuietStderr() {
        dup2(saved_, 2);
        close(saved_);
    }

private:
    int saved_;
};

// 30 moves, so that the book is not asked.
const char* const opening_19[] = {"f12", "l5",  "h17", "m10", "n12", "d12", "c17", "q10", "g11", "f6",
                                  "o10", "l16", "l10", "j13", "q5",  "f13", "e16", "r11", "j14", "c13",
                                  "p4",  "e15", "m3",  "g15", "c16", "q7",  "k12", "o17", "r9",  "o15"};
const char* const opening_9[] = {"c3", "g7", "c7", "g3", "e5", "d6"};

double seconds(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

Game start_position(int size) {
    Game game;
    game.init(size);
    const char* const* moves = size == 19 ? opening_19 : opening_9;
    int count = size == 19 ? 30 : 6;
    for (int i = 0; i < count; i++) game.play_text_move(i % 2 == 0 ? "b" : "w", moves[i]);
    return game;
}

struct Rate {
    double wall;  // visits per second
    double cpu;   // visits per CPU second of the process
};

Rate measure(int size, int threads, int playouts, SearchMemory& memory) {
    SearchSettings settings;
    settings.threads = threads;
    settings.playouts = playouts;
    Game game = start_position(size);
    int colour = game.to_move;
    set_side_to_move(game, colour);
    int before = memory.transposition.stored_visits(game.hash);
    FeaturePriors priors(memory.ownership);
    TreeSearch search(game, settings, memory, priors);
    double wall0 = seconds(CLOCK_MONOTONIC);
    double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
    {
        QuietStderr quiet;
        search.think(colour, never_resign_flag);
    }
    double wall = seconds(CLOCK_MONOTONIC) - wall0;
    double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    int visits = search.root.visit_count() - before;
    return {wall > 0 ? visits / wall : 0.0, cpu > 0 ? visits / cpu : 0.0};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void print_load() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv) {
    int playouts_19 = argc > 1 ? std::atoi(argv[1]) : 3000;
    int playouts_9 = argc > 2 ? std::atoi(argv[2]) : 20000;
    int repeats = argc > 3 ? std::atoi(argv[3]) : 5;

    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    {
        QuietStderr quiet;
        PriorWeights::instance();
        PlayoutPatterns::instance();
    }
    SearchMemory memory;  // shared by every search, as by the moves of one game

    std::vector<int> thread_counts;
    for (int i = 4; i < argc; i++) thread_counts.push_back(std::atoi(argv[i]));
    if (thread_counts.empty()) thread_counts = {1, 2, 4, 8};
    for (int size : {19, 9}) {
        int playouts = size == 19 ? playouts_19 : playouts_9;
        if (playouts <= 0) continue;
        std::printf("%dx%d, %d playouts on the calling thread, median of %d; ", size, size, playouts, repeats);
        print_load();
        std::printf("  threads   visits/s  efficiency   visits/cpu-s  cpu efficiency   best visits/s  best efficiency\n");
        Rate single{0, 0};
        double single_best = 0;
        for (int threads : thread_counts) {
            std::vector<double> wall, cpu;
            for (int r = 0; r < repeats; r++) {
                Rate rate = measure(size, threads, playouts, memory);
                wall.push_back(rate.wall);
                cpu.push_back(rate.cpu);
            }
            Rate rate{median(wall), median(cpu)};
            double best = *std::max_element(wall.begin(), wall.end());
            if (threads == 1) {
                single = rate;
                single_best = best;
            }
            std::printf("  %7d %10.0f %11.2f %14.0f %15.2f %15.0f %16.2f\n", threads, rate.wall,
                        single.wall > 0 ? rate.wall / (threads * single.wall) : 0.0, rate.cpu,
                        single.cpu > 0 ? rate.cpu / single.cpu : 0.0, best,
                        single_best > 0 ? best / (threads * single_best) : 0.0);
        }
    }
    print_load();
    return 0;
}
