// libFuzzer target for the GTP dispatcher: the input is cut into lines and
// each is dispatched on one game, as the read-execute loop does. Every line
// must get at most one reply, and a line whose cleaned form holds a command
// exactly one, well framed (a sign, an optional id, a blank, no empty line
// inside, one empty line at the end); a failure must leave the game as it
// was. Lines that search, read or write files, run tools or end the process
// are skipped: the searches need the network, and the SGF reader has a fuzz
// target of its own. So are the commands that score by many playouts
// (final_score, final_status_list, printsgf for its result), which would
// take most of the time; the hostile-input table runs them sanitized.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "board/game.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "frontend/engine.h"
#include "frontend/gtp.h"
#include "playout/playout_patterns.h"
#include "playout/prior_weights.h"

namespace {

const std::set<std::string> skipped = {
    "quit", "exit", "genmove", "kgs-genmove_cleanup", "go", "auto", "place_free_handicap",
    "bench", "netbench", "predict", "tune", "genetune", "genesplit", "nettune", "bookgen",
    "loadsgf", "final_score", "final_status_list", "printsgf",
};

std::string command_word(const std::string& line) {
    int id;
    std::string command;
    split_gtp_id(clean_gtp_line(line), id, command);
    std::string word = command.substr(0, command.find(' '));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word;
}

struct GameState {
    uint64_t hash;
    int moves;
    size_t history;
    int size;
    float komi;
    int handicap;
    int to_move;

    explicit GameState(const Game& game)
        : hash(game.hash), moves(game.move_number), history(game.history.size()), size(game.size),
          komi(game.komi), handicap(game.handicap), to_move(game.to_move) {}
    bool operator==(const GameState& o) const {
        return hash == o.hash && moves == o.moves && history == o.history && size == o.size &&
               komi == o.komi && handicap == o.handicap && to_move == o.to_move;
    }
};

// What the dispatcher wrote since the start of this input's line.
std::string written_since(off_t start) {
    off_t end = lseek(1, 0, SEEK_CUR);
    std::string text(static_cast<size_t>(end - start), '\0');
    if (pread(1, &text[0], text.size(), start) != static_cast<ssize_t>(text.size())) std::abort();
    return text;
}

// The engine the inputs run on: no pondering, one search thread.
Engine& fuzz_engine() {
    static Engine* engine = [] {
        Engine* made = new Engine();
        made->search.ponder = false;
        made->search.threads = 1;
        return made;
    }();
    return *engine;
}

bool well_framed(const std::string& reply) {
    if (reply.size() < 4 || (reply[0] != '=' && reply[0] != '?')) return false;
    size_t i = 1;
    while (i < reply.size() && reply[i] >= '0' && reply[i] <= '9') i++;
    if (i >= reply.size() || reply[i] != ' ') return false;
    return reply.find("\n\n", i) == reply.size() - 2;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PriorWeights::instance();
    PlayoutPatterns::instance();
    // Replies go to a file that each line's check reads back.
    std::FILE* replies = std::tmpfile();
    if (replies == nullptr || dup2(fileno(replies), 1) < 0) std::abort();
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = fuzz_engine();
    Game& game = engine.game;
    game.init(9);
    if (ftruncate(1, 0) != 0 || lseek(1, 0, SEEK_SET) != 0) std::abort();

    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int lines = 0; start <= input.size() && lines < 64; lines++) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;

        if (skipped.count(command_word(line))) continue;
        const GameState before(game);
        const off_t at = lseek(1, 0, SEEK_CUR);
        dispatch_gtp_line(line, engine);
        const std::string reply = written_since(at);
        if (clean_gtp_line(line).empty()) {
            if (!reply.empty()) std::abort();
            continue;
        }
        if (!well_framed(reply)) std::abort();
        if (reply[0] == '?' && !(GameState(game) == before)) std::abort();
    }
    return 0;
}
