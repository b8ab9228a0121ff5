// Positions for the playout weight tuner, each valued by a long search of
// the engine: 19x19 positions of game records (the networked search), or
// positions of the engine's own self-play games on a small board (the
// feature search). Appends to the output file, so that a stopped run goes on
// where it was: positions already there are skipped.
//
// usage: gen_balance_targets records OUT.txt GAMES.sgf... [options]
//        gen_balance_targets selfplay OUT.txt [options]
// options: --positions N (2000)  --playouts P (the valuing search; 10000)
//          --threads T (1)  --seed S (1)
//   records: --from-move M (40)  --before-end E (10): one position a game,
//            drawn from moves M to E before the end of its main line
//   selfplay: --size N (9)  --move-playouts P (1000)  --per-game K (4)
// Progress goes to standard output; the searches' own lines to standard
// error.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "board/game.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "network/neural_net.h"
#include "network/opencl_engine.h"
#include "playout/playout_patterns.h"
#include "playout/prior_weights.h"
#include "search/prior_sources.h"
#include "search/tree_search.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"
#include "training/balance/balance_targets.h"
#include "training/balance/simulation_balancing.h"

namespace {

struct Options {
    std::string mode;
    std::string out;
    std::vector<std::string> games;
    int positions = 2000;
    int playouts = 10000;
    int threads = 1;
    uint32_t seed = 1;
    int from_move = 40;
    int before_end = 10;
    int size = 9;
    int move_playouts = 1000;
    int per_game = 4;
};

[[noreturn]] void usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s records OUT.txt GAMES.sgf... [options]\n"
                 "       %s selfplay OUT.txt [options]\n"
                 "options: --positions N --playouts P --threads T --seed S\n"
                 "         records: --from-move M --before-end E\n"
                 "         selfplay: --size N --move-playouts P --per-game K\n",
                 program, program);
    std::exit(1);
}

Options parse_options(int argc, char** argv) {
    if (argc < 3) usage(argv[0]);
    Options o;
    o.mode = argv[1];
    o.out = argv[2];
    if (o.mode != "records" && o.mode != "selfplay") usage(argv[0]);
    const std::pair<const char*, int*> numbers[] = {
        {"--positions", &o.positions}, {"--playouts", &o.playouts},    {"--threads", &o.threads},
        {"--from-move", &o.from_move}, {"--before-end", &o.before_end}, {"--size", &o.size},
        {"--move-playouts", &o.move_playouts}, {"--per-game", &o.per_game}};
    for (int i = 3; i < argc; i++) {
        const std::string arg = argv[i];
        bool known = false;
        if (arg == "--seed" && i + 1 < argc) {
            o.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            known = true;
        }
        for (const auto& [name, value] : numbers) {
            if (!known && arg == name && i + 1 < argc) {
                *value = std::atoi(argv[++i]);
                known = true;
            }
        }
        if (known) continue;
        if (arg.rfind("--", 0) == 0) usage(argv[0]);
        o.games.push_back(arg);
    }
    if (o.mode == "records" && o.games.empty()) usage(argv[0]);
    if (o.positions < 1 || o.playouts < 1 || o.threads < 1 || o.per_game < 1) usage(argv[0]);
    return o;
}

// The output file: the indices it holds already, and appending to it.
class TargetsFile {
public:
    TargetsFile(const std::string& path, const std::string& settings) : path(path) {
        std::ifstream in(path);
        bool headed = false;
        for (std::string line; std::getline(in, line);) {
            BalanceTarget t;
            if (parse_target(line, t)) done_indices.insert(t.index);
            if (line.rfind("#", 0) == 0) headed = true;
        }
        out = std::fopen(path.c_str(), "a");
        if (out == nullptr) throw std::runtime_error(path + ": cannot be written");
        if (!headed) std::fprintf(out, "# %s\n", settings.c_str());
    }
    ~TargetsFile() { std::fclose(out); }

    bool done(int index) const { return done_indices.count(index) > 0; }
    // Whether any of the count indices from first is there.
    bool done_any(int first, int count) const {
        auto found = done_indices.lower_bound(first);
        return found != done_indices.end() && *found < first + count;
    }
    std::size_t size() const { return done_indices.size(); }

    void add(const std::vector<BalanceTarget>& targets) {
        std::lock_guard<std::mutex> guard(lock);
        for (const BalanceTarget& t : targets) {
            std::fprintf(out, "%s\n", format_target(t).c_str());
            done_indices.insert(t.index);
        }
        std::fflush(out);
    }

private:
    std::string path;
    std::FILE* out;
    std::set<int> done_indices;
    std::mutex lock;
};

// A day of main time: the playout limit ends every search.
constexpr int main_time_cs = 24 * 3600 * 100;

SearchSettings search_settings(int playouts, bool network) {
    SearchSettings s;
    s.threads = 1;
    s.playouts = playouts;
    s.ponder = false;
    s.use_network = network;
    s.report_interval_cs = std::numeric_limits<int>::max();
    return s;
}

// Runs a search on the game's position; the move chosen, and the win rate
// for the side to move and the root's visits through the pointers.
int search_move(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSources& priors,
                float* win_rate, int* visits) {
    game.set_time_control(main_time_cs, 0, 0, 0);
    TreeSearch search(game, settings, memory, priors.for_search(settings, game.size));
    const int move = search.think(game.to_move, 0);
    *win_rate = search.chosen_win_rate;
    *visits = search.root.visit_count();
    return move;
}

// The value a long search gives the position after the moves, as black's
// chance; false when the search gives none (a book or an obvious move).
bool value_position(const Options& o, int size, const std::vector<int>& moves, bool network, BalanceTarget& t) {
    Game game;
    game.init(size);
    for (int move : moves) game.play(game.to_move, move);
    SearchMemory memory;
    PriorSources priors(memory);
    float win_rate = 0.0f;
    int visits = 0;
    search_move(game, search_settings(o.playouts, network), memory, priors, &win_rate, &visits);
    if (visits < o.playouts / 2) return false;
    t.size = size;
    t.komi = game.komi;
    t.moves = moves;
    t.black_value = game.to_move == black ? win_rate : 1.0f - win_rate;
    t.visits = visits;
    return true;
}

// Runs job(i) for every i below count on the threads, printing progress.
void run_jobs(const Options& o, int count, const TargetsFile& file, const std::function<bool(int)>& job) {
    std::atomic<int> next{0};
    std::atomic<int> finished{0};
    const auto start = std::chrono::steady_clock::now();
    std::mutex print_lock;
    auto work = [&] {
        for (int i; (i = next.fetch_add(1)) < count;) {
            if (!job(i)) continue;
            const int n = ++finished;
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const int left = count - i - 1;
            std::lock_guard<std::mutex> guard(print_lock);
            std::printf("%zu positions in %s; %d jobs done this run, %.0f s, about %.0f s left\n", file.size(),
                        o.out.c_str(), n, seconds, seconds / (i + 1) * left);
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < o.threads; t++) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
}

// The moves of the even 19x19 games of the files: no setup stones, black
// first.
std::vector<std::vector<int>> record_games(const std::vector<std::string>& files) {
    std::vector<std::vector<int>> games;
    for (const std::string& file : files) {
        for (const std::string& text : split_sgf_games(file)) {
            SgfNode root;
            try {
                root.load_string(text);
            } catch (const std::exception&) {
                continue;
            }
            Game game = root.state_after_moves(std::numeric_limits<int>::max());
            if (game.size != 19 || game.history.empty()) continue;
            const GamePosition& first = game.history.front();
            if (first.stone_count[black] + first.stone_count[white] > 0 || first.to_move != black) continue;
            std::vector<int> moves;
            for (std::size_t m = 1; m < game.history.size(); m++) moves.push_back(game.history[m].last_move);
            games.push_back(std::move(moves));
        }
    }
    return games;
}

void make_record_targets(const Options& o) {
    const std::vector<std::vector<int>> games = record_games(o.games);
    std::vector<int> order;
    for (std::size_t g = 0; g < games.size(); g++) {
        const int n = static_cast<int>(games[g].size());
        if (n - o.before_end > o.from_move) order.push_back(static_cast<int>(g));
    }
    std::mt19937_64 draw(o.seed);
    std::shuffle(order.begin(), order.end(), draw);
    const int count = std::min<int>(o.positions, static_cast<int>(order.size()));
    std::vector<int> cut(count);
    for (int i = 0; i < count; i++) {
        const int n = static_cast<int>(games[order[i]].size());
        cut[i] = o.from_move + static_cast<int>(draw() % static_cast<uint64_t>(n - o.before_end - o.from_move));
    }
    std::printf("%zu even 19x19 games, %d positions\n", games.size(), count);

    NeuralNet::get();
    char settings[256];
    std::snprintf(settings, sizeof(settings),
                  "records: networked search of %d playouts on one thread, one position a game from move %d to %d "
                  "before the end, seed %u",
                  o.playouts, o.from_move, o.before_end, o.seed);
    TargetsFile file(o.out, settings);
    run_jobs(o, count, file, [&](int i) {
        if (file.done(i)) return false;
        seed_thread_rng(o.seed, 0x7A46, i);
        const std::vector<int>& moves = games[order[i]];
        BalanceTarget t;
        t.index = i;
        if (!value_position(o, 19, std::vector<int>(moves.begin(), moves.begin() + cut[i]), true, t)) return true;
        file.add({t});
        return true;
    });
}

// One self-play game of searches of move_playouts; its moves until two
// passes or a resignation.
std::vector<int> self_play_game(const Options& o) {
    Game game;
    game.init(o.size);
    SearchMemory memory;
    PriorSources priors(memory);
    const SearchSettings settings = search_settings(o.move_playouts, false);
    std::vector<int> moves;
    while (game.passes < 2 && !game.move_limit_reached()) {
        float win_rate;
        int visits;
        const int move = search_move(game, settings, memory, priors, &win_rate, &visits);
        if (move == resign_move) break;
        game.play(game.to_move, move);
        moves.push_back(move);
    }
    return moves;
}

void make_self_play_targets(const Options& o) {
    char settings[256];
    std::snprintf(settings, sizeof(settings),
                  "selfplay: %dx%d games of %d-playout searches, %d positions a game valued by searches of %d "
                  "playouts on one thread, seed %u",
                  o.size, o.size, o.move_playouts, o.per_game, o.playouts, o.seed);
    TargetsFile file(o.out, settings);
    const int games = (o.positions + o.per_game - 1) / o.per_game;
    run_jobs(o, games, file, [&](int g) {
        if (file.done_any(g * o.per_game, o.per_game)) return false;
        seed_thread_rng(o.seed, 0x5E1F, g);
        const std::vector<int> moves = self_play_game(o);
        // Positions before the last two moves, drawn without repeats.
        std::vector<int> cuts;
        for (int m = 0; m + 2 < static_cast<int>(moves.size()); m++) cuts.push_back(m);
        std::mt19937_64 draw(static_cast<uint64_t>(o.seed) * 1000003u + g);
        std::shuffle(cuts.begin(), cuts.end(), draw);
        std::vector<BalanceTarget> targets;
        for (int k = 0; k < o.per_game && k < static_cast<int>(cuts.size()); k++) {
            BalanceTarget t;
            t.index = g * o.per_game + k;
            const std::vector<int> start(moves.begin(), moves.begin() + cuts[k]);
            if (value_position(o, o.size, start, false, t)) targets.push_back(t);
        }
        file.add(targets);
        return true;
    });
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse_options(argc, argv);
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PriorWeights::instance();
    PlayoutPatterns::instance();
    set_network_compute_units(o.threads);
    try {
        if (o.mode == "records") {
            make_record_targets(o);
        } else {
            make_self_play_targets(o);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
