// Writes the network training examples of SGF collections into one file.
//
// usage: export_examples [--max-games N] OUT.bin FILE.sgf...
//
// The positions are those of the nettune collector, in file order.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "sgf/sgf_collection.h"
#include "training/network/example_file.h"

int main(int argc, char** argv) {
    // A negative limit means no limit, so the default takes all games; --max-games 0 takes none.
    int max_games = -1;
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--max-games") == 0) {
        max_games = std::atoi(argv[arg + 1]);
        arg += 2;
    }
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: %s [--max-games N] OUT.bin FILE.sgf...\n", argv[0]);
        return 1;
    }
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);

    FILE* out = create_example_file(argv[arg]);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[arg]);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    long long records = 0;
    int games_done = 0;
    // One buffer serves all records: pack_example sets the six move bytes and clears the plane
    // bytes before setting bits, so nothing carries over from the previous position.
    std::vector<unsigned char> record(example_record_bytes);
    bool write_failed = false;
    for (int f = arg + 1; f < argc && !write_failed; f++) {
        std::vector<std::string> games;
        try {
            games = split_sgf_games(argv[f]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", argv[f], e.what());
            return 1;
        }
        // The limit applies to each file separately: with N = 100, files of 250 and 40 games give
        // 100 and 40.
        const size_t count = max_games >= 0 ? std::min(games.size(), static_cast<size_t>(max_games)) : games.size();
        for (size_t g = 0; g < count && !write_failed; g++) {
            walk_example_positions(games[g], [&](const Position& pos, int move, int next, int after) {
                pack_example(make_training_example(pos, move, next, after), record.data());
                // The flag stays set once a write comes up short. The callback returns nothing to
                // the walk, so the loops over games and files do the stopping, after the current
                // game.
                write_failed |= std::fwrite(record.data(), 1, record.size(), out) != record.size();
                records++;
            });
            games_done++;
            // The carriage return redraws one progress line per file, after each hundredth game
            // and the last: 250 games report at 100, 200 and 250. The tiny lower bound on seconds
            // keeps the rate from dividing by zero.
            if ((g + 1) % 100 == 0 || g + 1 == count) {
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::fprintf(stderr, "\r%s: game %zu/%zu, %lld records, %.0f records/s   ", argv[f], g + 1, count,
                             records, records / std::max(seconds, 1e-9));
            }
        }
        std::fprintf(stderr, "\n");
    }
    // Closing comes first in the condition so that it happens even after a failed write. It also
    // flushes buffered bytes, so an error can first show here.
    if (std::fclose(out) != 0 || write_failed) {
        std::fprintf(stderr, "cannot write %s\n", argv[arg]);
        return 1;
    }
    std::fprintf(stderr, "%d games, %lld records\n", games_done, records);
    return 0;
}
