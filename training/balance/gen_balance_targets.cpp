// Positions for the playout weight tuner with their values: 19x19 positions
// of game records, or positions of the engine's own self-play games on a
// small board. Each is valued by a long search of the engine (the networked
// search on 19x19, the feature search otherwise), or with --results by the
// result of its game. Appends to the output file, so that a stopped run goes
// on where it was: positions already there are skipped.
//
// usage: gen_balance_targets records OUT.txt GAMES.sgf... [options]
//        gen_balance_targets selfplay OUT.txt [options]
// options: --positions N (2000)  --playouts P (the valuing search; 10000)
//          --threads T (1)  --seed S (1)  --per-game K (positions a game;
//          records 1, selfplay 4)  --results
//   records: --from-move M (40)  --before-end E (10): positions drawn from
//            moves M to E before the end of a game's main line; only games
//            whose result names a winner
//   selfplay: --size N (9)  --move-playouts P (1000)
// Progress goes to standard output; the searches' own lines to standard
// error.
#include <algorithm>
#include <atomic>
#include <cctype>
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
#include <vector>

#include "board/game.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "network/neural_net.h"
#include "network/opencl_engine.h"
#include "playout/final_score.h"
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
    int per_game = 0;  // 0: the mode's own
    bool results = false;
};

[[noreturn]] void usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s records OUT.txt GAMES.sgf... [options]\n"
                 "       %s selfplay OUT.txt [options]\n"
                 "options: --positions N --playouts P --threads T --seed S --per-game K --results\n"
                 "         records: --from-move M --before-end E\n"
                 "         selfplay: --size N --move-playouts P\n",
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
        } else if (arg == "--results") {
            o.results = true;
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
    if (o.per_game == 0) o.per_game = o.mode == "records" ? 1 : 4;
    if (o.positions < 1 || o.playouts < 1 || o.threads < 1 || o.per_game < 1) usage(argv[0]);
    return o;
}

// The output file: the indices it holds already, and appending to it.
class TargetsFile {
public:
    TargetsFile(const std::string& path, const std::string& settings) {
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

    // Whether any of the count indices from first is there.
    bool done_any(int first, int count) const {
        std::lock_guard<std::mutex> guard(lock);
        auto found = done_indices.lower_bound(first);
        return found != done_indices.end() && *found < first + count;
    }
    std::size_t size() const {
        std::lock_guard<std::mutex> guard(lock);
        return done_indices.size();
    }

    void add(const std::vector<BalanceTarget>& targets) {
        std::lock_guard<std::mutex> guard(lock);
        for (const BalanceTarget& t : targets) {
            std::fprintf(out, "%s\n", format_target(t).c_str());
            done_indices.insert(t.index);
        }
        std::fflush(out);
    }

private:
    std::FILE* out;
    std::set<int> done_indices;
    mutable std::mutex lock;  // the threads add while others ask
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
// chance, and the search's visits; false when the search gives none (a book
// or an obvious move).
bool search_value(const Options& o, int size, float komi, const std::vector<int>& moves, bool network,
                  float* black_value, int* visits) {
    Game game;
    game.init(size);
    game.set_komi(komi);
    for (int move : moves) game.play(game.to_move, move);
    SearchMemory memory;
    PriorSources priors(memory);
    float win_rate = 0.0f;
    *visits = 0;
    search_move(game, search_settings(o.playouts, network), memory, priors, &win_rate, visits);
    if (*visits < o.playouts / 2) return false;
    // The search's win rates carry a small score term, which can take them
    // past 0 or 1.
    win_rate = std::clamp(win_rate, 0.0f, 1.0f);
    *black_value = game.to_move == black ? win_rate : 1.0f - win_rate;
    return true;
}

// Runs job(i) for every i below count on the threads, printing progress.
void run_jobs(const Options& o, int count, const TargetsFile& file, const std::function<bool(int)>& job) {
    std::atomic<int> finished{0};
    const auto start = std::chrono::steady_clock::now();
    std::mutex print_lock;
    parallel_for(o.threads, count, [&](std::size_t place) {
        const int i = static_cast<int>(place);
        if (!job(i)) return;
        const int n = ++finished;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int left = count - i - 1;
        std::lock_guard<std::mutex> guard(print_lock);
        std::printf("%zu positions in %s; %d jobs done this run, %.0f s, about %.0f s left\n", file.size(),
                    o.out.c_str(), n, seconds, seconds / (i + 1) * left);
        std::fflush(stdout);
    });
}

// An even 19x19 game of a record: its moves, and 1 when black won, 0 when
// white won, -1 when its result names no winner.
struct RecordGame {
    std::vector<int> moves;
    float komi = 7.5f;
    int black_won = -1;
};

int record_winner(const std::string& text) {
    const std::string::size_type at = text.find("RE[");
    if (at == std::string::npos || at + 3 >= text.size()) return -1;
    const char winner = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 3])));
    return winner == 'B' ? 1 : winner == 'W' ? 0 : -1;
}

// The even 19x19 games of the files: no setup stones, black first.
std::vector<RecordGame> record_games(const std::vector<std::string>& files) {
    std::vector<RecordGame> games;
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
            RecordGame record;
            for (std::size_t m = 1; m < game.history.size(); m++) record.moves.push_back(game.history[m].last_move);
            record.komi = game.komi;
            record.black_won = record_winner(text);
            games.push_back(std::move(record));
        }
    }
    return games;
}

// count distinct move numbers from first to end - 1 (or all of them).
std::vector<int> draw_cuts(int first, int end, int count, std::mt19937_64& draw) {
    if (count == 1 && end > first) return {first + static_cast<int>(draw() % static_cast<uint64_t>(end - first))};
    std::vector<int> cuts;
    for (int m = first; m < end; m++) cuts.push_back(m);
    std::shuffle(cuts.begin(), cuts.end(), draw);
    if (static_cast<int>(cuts.size()) > count) cuts.resize(count);
    return cuts;
}

// The target of the position after the first cut moves: the game's result
// with --results, else a long search's value.
bool value_cut(const Options& o, int size, float komi, const std::vector<int>& moves, int cut, int black_won,
               bool network, BalanceTarget& t) {
    t.size = size;
    t.komi = komi;
    t.moves.assign(moves.begin(), moves.begin() + cut);
    if (!o.results) return search_value(o, size, komi, t.moves, network, &t.black_value, &t.visits);
    t.black_value = static_cast<float>(black_won);
    t.visits = 0;
    return true;
}

void make_record_targets(const Options& o) {
    const std::vector<RecordGame> games = record_games(o.games);
    std::vector<int> order;
    for (std::size_t g = 0; g < games.size(); g++) {
        const int n = static_cast<int>(games[g].moves.size());
        if (n - o.before_end > o.from_move && (!o.results || games[g].black_won >= 0)) {
            order.push_back(static_cast<int>(g));
        }
    }
    std::mt19937_64 draw(o.seed);
    std::shuffle(order.begin(), order.end(), draw);
    const int count = std::min<int>((o.positions + o.per_game - 1) / o.per_game, static_cast<int>(order.size()));
    std::vector<std::vector<int>> cuts(count);
    for (int i = 0; i < count; i++) {
        const int n = static_cast<int>(games[order[i]].moves.size());
        cuts[i] = draw_cuts(o.from_move, n - o.before_end, o.per_game, draw);
    }
    std::printf("%zu even 19x19 games, %d of them used\n", games.size(), count);

    if (!o.results) NeuralNet::get();
    char settings[256];
    std::snprintf(settings, sizeof(settings),
                  "records: %s, %d positions a game from move %d to %d before the end, seed %u",
                  o.results ? "the game's result" : ("networked search of " + std::to_string(o.playouts) +
                                                     " playouts on one thread").c_str(),
                  o.per_game, o.from_move, o.before_end, o.seed);
    TargetsFile file(o.out, settings);
    run_jobs(o, count, file, [&](int i) {
        if (file.done_any(i * o.per_game, o.per_game)) return false;
        seed_thread_rng(o.seed, 0x7A46, i);
        const RecordGame& game = games[order[i]];
        std::vector<BalanceTarget> targets;
        for (std::size_t k = 0; k < cuts[i].size(); k++) {
            BalanceTarget t;
            t.index = i * o.per_game + static_cast<int>(k);
            if (value_cut(o, 19, game.komi, game.moves, cuts[i][k], game.black_won, true, t)) targets.push_back(t);
        }
        file.add(targets);
        return true;
    });
}

// One self-play game of searches of move_playouts: its moves until two
// passes or a resignation, and 1 when black won it, else 0.
std::vector<int> self_play_game(const Options& o, int* black_won) {
    Game game;
    game.init(o.size);
    SearchMemory memory;
    PriorSources priors(memory);
    const SearchSettings settings = search_settings(o.move_playouts, false);
    std::vector<int> moves;
    *black_won = -1;
    while (game.passes < 2 && !game.move_limit_reached()) {
        float win_rate;
        int visits;
        const int move = search_move(game, settings, memory, priors, &win_rate, &visits);
        if (move == resign_move) {
            *black_won = game.to_move == white ? 1 : 0;
            break;
        }
        game.play(game.to_move, move);
        moves.push_back(move);
    }
    if (*black_won < 0) *black_won = final_score(game, memory.ownership) > 0.0f ? 1 : 0;
    return moves;
}

void make_self_play_targets(const Options& o) {
    char settings[256];
    std::snprintf(settings, sizeof(settings), "selfplay: %dx%d games of %d-playout searches, %d positions a game, %s, seed %u",
                  o.size, o.size, o.move_playouts, o.per_game,
                  o.results ? "the game's result"
                            : ("valued by searches of " + std::to_string(o.playouts) + " playouts on one thread").c_str(),
                  o.seed);
    TargetsFile file(o.out, settings);
    const int games = (o.positions + o.per_game - 1) / o.per_game;
    run_jobs(o, games, file, [&](int g) {
        if (file.done_any(g * o.per_game, o.per_game)) return false;
        seed_thread_rng(o.seed, 0x5E1F, g);
        int black_won;
        const std::vector<int> moves = self_play_game(o, &black_won);
        // Positions before the last two moves.
        std::mt19937_64 draw(static_cast<uint64_t>(o.seed) * 1000003u + g);
        const std::vector<int> cuts = draw_cuts(0, static_cast<int>(moves.size()) - 2, o.per_game, draw);
        std::vector<BalanceTarget> targets;
        for (std::size_t k = 0; k < cuts.size(); k++) {
            BalanceTarget t;
            t.index = g * o.per_game + static_cast<int>(k);
            if (value_cut(o, o.size, 7.5f, moves, cuts[k], black_won, false, t)) targets.push_back(t);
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
