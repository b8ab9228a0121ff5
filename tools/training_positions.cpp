#include "tools/training_positions.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "board/diag.h"
#include "board/rng.h"
#include "playout/ownership.h"
#include "playout/prior_maps.h"
#include "sgf/main_line.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"

bool sample_draw() {
    const uint32_t h = global_rng().next() >> 16;
    return ((h * 3) >> 16) == 0;
}

bool build_tune_position(const Position& pos, int colour, int move, TunePosition& example,
                         OwnershipStats& ownership, std::vector<int32_t>& territory,
                         std::vector<int32_t>& moyo) {
    PriorMaps maps = prepare_prior_maps(pos, ownership);
    territory = std::move(maps.territory);
    moyo = std::move(maps.moyo);
    const std::vector<int> legal = pos.legal_moves(colour);
    example.played = 0;
    example.candidates.clear();
    example.candidates.reserve(legal.size());
    bool found = false;
    for (std::size_t i = 0; i < legal.size(); i++) {
        example.candidates.emplace_back();
        example.candidates.back().extract(pos, ownership, territory, moyo, legal[i]);
        if (legal[i] == move) {
            example.played = static_cast<int32_t>(i);
            found = true;
        }
    }
    return found;
}

namespace {

struct Tally {
    int allpos = 0;
};

void append(std::list<TunePosition>& positions, TunePosition& example, Tally& tally) {
    tally.allpos += static_cast<int>(example.candidates.size());
    positions.push_back(std::move(example));
}

// The examples chosen by the pass at the end of the record: one before the
// pass, one after it with the features of the side then to move.
void add_end_examples(GamePosition& pos, std::list<TunePosition>& positions, Tally& tally,
                      OwnershipStats& ownership) {
    const int colour = pos.to_move;
    std::vector<int32_t> territory, moyo;
    TunePosition before;
    build_tune_position(pos, colour, pass_move, before, ownership, territory, moyo);
    if (sample_draw()) append(positions, before, tally);

    pos.play_pass();
    const std::vector<int> legal = pos.legal_moves(colour);
    TunePosition after;
    after.candidates.resize(legal.size());
    for (std::size_t i = 0; i < legal.size(); i++) {
        after.candidates[i].extract(pos, ownership, territory, moyo, legal[i]);
    }
    after.played = static_cast<int32_t>(legal.size()) - 1;
    if (sample_draw()) append(positions, after, tally);
}

// Draws at each node of one loaded game's main line and takes an example
// where the draw says so. Returns the node the walk stopped at, or nullptr
// when the rest of the game is skipped (a main-line move that is not a
// candidate).
SgfNode* walk_samples(SgfNode& root, std::list<TunePosition>& positions, Tally& tally,
                      OwnershipStats& ownership) {
    std::vector<int32_t> territory, moyo;
    bool skipped = false;
    SgfNode& end = walk_main_line(root, [&](const MainLineStep<SgfNode>& step) {
        if (!sample_draw()) return true;
        const int move = step.move();
        if (move == 0) return false;
        TunePosition example;
        const Position& pos = step.node.position;
        if (!build_tune_position(pos, pos.to_move, move, example, ownership, territory, moyo)) {
            diag_printf("Mainline move not found: %d\n", move);
            skipped = true;
            return false;
        }
        append(positions, example, tally);
        return true;
    });
    return skipped ? nullptr : &end;
}

}  // namespace

void gather_training_positions(std::list<TunePosition>& positions, std::string file_name) {
    std::vector<std::string> games = split_sgf_games(file_name);
    diag_printf("Total games in file: %d\n", static_cast<int>(games.size()));
    Tally tally;
    OwnershipStats ownership;
    for (std::size_t g = 0; g < games.size(); g++) {
        std::unique_ptr<SgfNode> root(new SgfNode());
        try {
            root->load_string(games[g]);
        } catch (const std::exception&) {
            // walked as far as it was read
        }
        const int length = root->mainline_length();
        try {
            SgfNode* end = walk_samples(*root, positions, tally, ownership);
            if (end && end->position.passes == 0) add_end_examples(end->position, positions, tally, ownership);
        } catch (const std::runtime_error&) {
            // a move off the board of a game that failed to load: the rest
            // of the game is skipped
        }
        diag_printf("Game %d, %3d moves, %d positions, %d allpos\n", static_cast<int>(g + 1), length,
                    static_cast<int>(positions.size()), tally.allpos);
    }
    diag_printf("Gathering pass done.\n");
}
