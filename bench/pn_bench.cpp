// Whole-board pn on middle-game 19x19 positions, one thread: wall time and
// first-level iterations per second per position, the median and the worst,
// and a checksum of every line that does not depend on time (progress lines
// excluded), so that a faster build can show it reads exactly the same.
//   pn_bench ../shared/data/games/tygem-2010-01.sgf [POSITIONS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "reader/pn_search.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"

namespace {

// The figures of one position; strings and iterations are gathered from the text the scan prints,
// not from the reader itself.
struct Run {
    int move;
    int strings = 0;
    long iterations = 0;
    double seconds = 0;
};

// Runs the scan with standard error sent to a scratch file; returns the text.
std::string scan_lines(PNSearch& reader) {
    // Text already buffered must reach the real standard error before descriptor 2 is switched.
    std::fflush(stderr);
    FILE* scratch = std::tmpfile();
    const int saved = dup(2);
    dup2(fileno(scratch), 2);
    reader.scan_groups();
    // Flushed while descriptor 2 still points at the scratch file; otherwise the tail of the scan
    // would land on the terminal and be missing from the result.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    // The duplicated descriptor shares its file offset with scratch, which now stands at the end
    // of what was written.
    std::rewind(scratch);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, scratch)) > 0) text.append(buffer, got);
    std::fclose(scratch);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pn_bench GAMES.sgf [POSITIONS]\n");
        return 1;
    }
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 20;
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);

    std::vector<Run> runs;
    size_t checksum = 0;
    for (const std::string& text : split_sgf_games(argv[1])) {
        if (static_cast<int>(runs.size()) == wanted) break;
        SgfNode root;
        try {
            root.load_string(text);
        } catch (const std::runtime_error&) {
            continue;
        }
        // The move chosen below is at most 60 + 90 = 150, so a game this long always reaches it.
        if (root.mainline_length() < 150) continue;
        Run run;
        // Spreads the positions over moves 60 to 150: the first runs get 60, 107, 63 and 110. As
        // 47 and 91 have no common factor, no move number repeats within 91 runs. It depends only
        // on the runs kept so far, so the same file gives the same positions.
        run.move = 60 + static_cast<int>(runs.size() * 47 % 91);
        const Game game = root.state_after_moves(run.move);
        if (game.size != 19) continue;

        PNSearch reader(game);
        const auto start = std::chrono::steady_clock::now();
        const std::string lines = scan_lines(reader);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::istringstream in(lines);
        std::string line;
        while (std::getline(in, line)) {
            // Progress lines depend on timing, so they enter neither the checksum nor the
            // iteration count.
            if (line.rfind("P: ", 0) == 0 && line.find(" N: ") != std::string::npos) continue;
            // Multiplying before mixing in the next line makes the sum depend on the order of
            // lines. std::hash differs between standard libraries, so compare only sums from
            // builds that use the same one.
            checksum = checksum * 1000003u ^ std::hash<std::string>{}(line);
            if (line.rfind("Scanning group", 0) == 0) run.strings++;
            const size_t at = line.find(" Iter: ");
            // " Iter: " is 7 characters long, so atol starts at the number and stops after its
            // last digit.
            if (line.rfind("P: ", 0) == 0 && at != std::string::npos) run.iterations += std::atol(line.c_str() + at + 7);
        }
        std::printf("position %2zu move %3d: %2d strings, %6ld iterations, %7.2f s, %7.0f it/s\n",
                    runs.size() + 1, run.move, run.strings, run.iterations, run.seconds,
                    run.iterations / run.seconds);
        std::fflush(stdout);
        runs.push_back(run);
    }
    if (runs.empty()) return 1;
    std::vector<double> seconds, rates;
    for (const Run& r : runs) {
        seconds.push_back(r.seconds);
        rates.push_back(r.iterations / r.seconds);
    }
    // Both lists ascend, so the worst time is at the back and the worst rate at the front. With an
    // even count the median is the upper of the two middle values: index 10 of 20.
    std::sort(seconds.begin(), seconds.end());
    std::sort(rates.begin(), rates.end());
    std::printf("%zu positions: wall median %.2f s, worst %.2f s; it/s median %.0f, worst %.0f\n",
                runs.size(), seconds[seconds.size() / 2], seconds.back(), rates[rates.size() / 2],
                rates.front());
    std::printf("checksum of the lines: %016zx\n", checksum);
    return 0;
}
