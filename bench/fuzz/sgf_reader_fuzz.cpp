// libFuzzer target for the SGF reader: the input is cut as a collection and
// each game, and the whole input as one game text, is loaded and replayed.
// A refused record is fine; a crash, a sanitizer report, a hang or a
// position whose hash disagrees with its stones is not.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/rng.h"
#include "board/zobrist.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"

namespace {

void check_hash(const GamePosition& position) {
    GamePosition copy = position;
    uint64_t hash = copy.compute_hash();
    if (copy.passes > 0) hash ^= zobrist_pass_keys[0] ^ zobrist_pass_keys[copy.passes];
    if (hash != position.hash) std::abort();
}

void load_game(const std::string& text) {
    SgfNode root;
    try {
        root.load_string(text);
    } catch (const std::runtime_error&) {
        return;
    }
    check_hash(root.last_mainline_node()->position);
    try {
        root.mainline_moves();
    } catch (const std::runtime_error&) {
    }
    try {
        Game game = root.state_after_moves(999);
        check_hash(game);
        while (game.undo()) {
        }
    } catch (const std::runtime_error&) {
    }
    SgfNode copy = root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool keys_ready = [] {
        Rng rng(zobrist_seed);
        init_zobrist_keys(rng);
        return true;
    }();
    (void)keys_ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> games = split_sgf_text(text);
    if (games.size() > 8) games.resize(8);
    games.push_back(text);
    for (const std::string& game : games) load_game(game);
    return 0;
}
