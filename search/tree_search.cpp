#include "search/tree_search.h"

#include <limits>
#include <thread>
#include <vector>

#include "board/clock.h"
#include "board/diag.h"
#include "board/platform.h"
#include "board/spinlock.h"
#include "board/zobrist.h"
#include "book/opening_book.h"

namespace {

constexpr int early_exit_period = 128;

std::vector<std::thread> start_workers(TreeSearch* search) {
    std::vector<std::thread> workers;
    for (int i = 1; i < search->settings.threads; i++) workers.emplace_back(UCTWorker(search));
    return workers;
}

void stop_workers(TreeSearch& search, std::vector<std::thread>& workers) {
    search.running.store(false, std::memory_order_relaxed);
    search.priors.wait_idle();
    for (std::thread& t : workers) t.join();
}

int now_cs_since(uint32_t t0) {
    return elapsed_cs(static_cast<int32_t>(t0), static_cast<int32_t>(tick_count()));
}

}  // namespace

void set_side_to_move(Position& pos, int colour) {
    if (pos.to_move == colour) return;
    pos.to_move = colour;
    pos.hash ^= black_to_move_key;
}

TreeSearch::TreeSearch(Game& game, const SearchSettings& settings, SearchMemory& memory, PriorSource& priors)
    : game(&game),
      settings(settings),
      memory(memory),
      node_lease(memory.nodes),
      root(pass_move, 0.0f, 1, &memory.nodes),
      max_playouts(settings.playouts == 0 ? std::numeric_limits<int>::max() : settings.playouts),
      priors(priors),
      use_network(priors.from_network()) {}

int TreeSearch::think(int colour, int flags) {
    Clock& clock = game->clock;
    clock.start[colour] = ClockSample();
    priors.start_thread();
    set_side_to_move(*game, colour);
    uint32_t t0 = tick_count();
    clock.moves_expected = expected_moves(game->size);
    int budget = clock.move_budget(colour, settings.time);

    if (game->move_number < book_ply_limit) {
        int book = choose_book_move(*game);
        if (book != -1) return book;
    }

    memory.ownership.clear();
    float score = 0.0f;
    float mc = mc_win_rate(*game, 64, memory.ownership, &score);
    diag_printf("MC winrate=%f score=", mc);
    if (score > 0) {
        diag_printf("B+%3.1f\n", score);
    } else {
        diag_printf("W+%3.1f\n", -score);
    }

    root.expand(&node_count, *game, priors, true);
    root.remove_superko_children(*game);
    // Nothing to search (two passes already played): pass at once.
    if (!root.has_children()) return pass_move;
    bool obvious = is_obvious_move();

    running.store(true, std::memory_order_relaxed);
    std::vector<std::thread> workers = start_workers(this);

    GamePosition position;
    int i = 0;
    int last_report = 0;
    bool keep;
    do {
        simulate(position);
        int e = now_cs_since(t0);
        if (e - last_report > settings.report_interval_cs) {
            last_report = e;
            print_analysis_line();
        }
        keep = e < budget && i < max_playouts;
        i++;
        if (i % early_exit_period == 0) {
            // Nobody would read the move.
            exit_if_output_gone();
            if (keep && e > budget / 2) keep = !early_exit_allowed();
        }
    } while (keep && !obvious);

    stop_workers(*this, workers);

    clock.stop(colour);
    diag_printf("\n");
    print_stats(*game, root);
    int e = now_cs_since(t0);
    int root_visits = root.visit_count();
    if (e > 0) {
        diag_printf("\n%d visits, %d nodes, %d vps\n\n", root_visits, node_count.load(),
                    static_cast<int>(static_cast<int64_t>(root_visits) * 100 / (e + 1)));
    }
    return best_move(flags);
}

void TreeSearch::ponder() { ponder_until(input_pending); }

void TreeSearch::ponder_until(const std::function<bool()>& stop) {
    priors.start_thread();
    memory.ownership.clear();
    mc_win_rate(*game, 64, memory.ownership);

    running.store(true, std::memory_order_relaxed);
    std::vector<std::thread> workers = start_workers(this);
    GamePosition position;
    do {
        simulate(position);
    } while (!stop());
    stop_workers(*this, workers);

    diag_printf("\n");
    print_stats(*game, root);
    diag_printf("\n%d visits, %d nodes\n\n", root.visit_count(), node_count.load());
}

void TreeSearch::simulate(GamePosition& scratch) {
    scratch = *game;
    play_simulation(scratch, root);
}

Playout TreeSearch::play_simulation(GamePosition& position, TreeNode& node) {
    int colour = position.to_move;
    uint64_t hash = position.hash;
    TranspositionTable& table = memory.transposition;
    OwnershipStats& ownership = memory.ownership;
    Playout result;
    ChildSnapshot children;

    table.lookup(hash, node);
    bool amaf = true;
    if (!node.has_children() && node.visit_count() > node.expand_threshold &&
        node_count.load(std::memory_order_relaxed) < max_tree_nodes) {
        node.expand(&node_count, position, priors, false);
    }
    if (!node.has_children()) {
        result.run(position, false, true, ownership);
        amaf = false;
    } else {
        TreeNode* next = node.select_child(colour, use_network, settings.selection, children);
        if (next == nullptr) {
            result.run(position, false, true, ownership);
        } else if (next->move == pass_move) {
            position.play_pass();
            result = play_simulation(position, *next);
        } else {
            position.play_move(colour, next->move);
            if (position.is_superko()) {
                next->invalidate();
                result.run(position, false, true, ownership);
            } else {
                result = play_simulation(position, *next);
            }
        }
    }
    if (amaf) node.update_amaf(children, result, colour);

    const float s = result.normalized_score;
    NodeCounters& counters = node.counters();
    {
        SpinLockGuard guard(counters.lock);
        add_locked(counters.visits, 1);
        add_locked(counters.black_value_sum, result_value<double>(black, s));
    }
    // The AMAF counters have writers without the lock anyway. The node's own
    // count the wins of the side that moved into it (not its draws).
    add_atomic(counters.amaf_visits, 1);
    const int mover = 1 - colour;
    if (mover == black ? s > 0.0f : s < 0.0f) add_atomic(counters.amaf_wins, result_value<double>(mover, s));
    table.store_after_backup(hash, node);
    return result;
}

void UCTWorker::operator()() {
    search->priors.start_thread();
    GamePosition position;
    do {
        search->simulate(position);
    } while (search->running.load(std::memory_order_relaxed));
    search->priors.wait_idle();
}
