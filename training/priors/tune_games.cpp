// The tune command's trainer outside the engine. r_fparam files go to the
// working directory, progress to standard error.
//
// usage: tune_games [--threads N] FILE.sgf
//            gathers the collection and trains until stopped, as tune does
//        tune_games --gather [--seed S] FILE.sgf OUT.pos
//            gathers the collection and writes the positions to OUT.pos
//        tune_games [--threads N] [--resume r_fparamK.txt] --train A.pos...
//            loads the positions of the files, in order, and trains on them
//            until stopped; --resume goes on after pass K from its weights
//
// Gathering runs one game at a time; several --gather processes on disjoint collections and one --train
// process on their files share the work.
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "board/diag.h"
#include "board/rng.h"
#include "board/zobrist.h"
#include "search/search_settings.h"
#include "playout/playout_patterns.h"
#include "playout/prior_weights.h"
#include "tools/training_positions.h"
#include "tools/weight_trainer.h"

namespace {

// File layout: the magic, the record and candidate counts (uint64), then per
// record played and the candidate count (int32), then per candidate its
// pattern code (int32) and its feature bits (the bitset's bytes).
constexpr char magic[8] = {'T', 'U', 'N', 'E', 'P', 'O', 'S', '1'};
using FeatureBits = std::bitset<move_feature_count>;
static_assert(std::is_trivially_copyable<FeatureBits>::value, "feature bits are copied as bytes");

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void put(std::FILE* file, const void* data, std::size_t size, const std::string& name) {
    if (std::fwrite(data, 1, size, file) != size) throw std::runtime_error("cannot write " + name);
}

void get(std::FILE* file, void* data, std::size_t size, const std::string& name) {
    if (std::fread(data, 1, size, file) != size) throw std::runtime_error(name + ": truncated");
}

void write_positions(const std::list<TunePosition>& positions, const std::string& name) {
    File file(std::fopen(name.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot create " + name);
    std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 20);
    uint64_t counts[2] = {positions.size(), 0};
    for (const TunePosition& position : positions) counts[1] += position.candidates.size();
    put(file.get(), magic, sizeof magic, name);
    put(file.get(), counts, sizeof counts, name);
    for (const TunePosition& position : positions) {
        const int32_t head[2] = {position.played, static_cast<int32_t>(position.candidates.size())};
        put(file.get(), head, sizeof head, name);
        for (const MoveFeatures& candidate : position.candidates) {
            put(file.get(), &candidate.pattern, sizeof candidate.pattern, name);
            put(file.get(), &candidate.features, sizeof(FeatureBits), name);
        }
    }
    if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + name);
    diag_printf("%s: %llu positions, %llu candidates\n", name.c_str(), static_cast<unsigned long long>(counts[0]),
                static_cast<unsigned long long>(counts[1]));
}

void read_positions(std::list<TunePosition>& positions, const std::string& name) {
    File file(std::fopen(name.c_str(), "rb"));
    if (!file) throw std::runtime_error("cannot open " + name);
    std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 20);
    char head[sizeof magic];
    uint64_t counts[2];
    get(file.get(), head, sizeof head, name);
    if (std::memcmp(head, magic, sizeof magic) != 0) throw std::runtime_error(name + ": not a positions file");
    get(file.get(), counts, sizeof counts, name);
    uint64_t total = 0;
    for (uint64_t r = 0; r < counts[0]; r++) {
        int32_t record[2];
        get(file.get(), record, sizeof record, name);
        if (record[1] <= 0 || record[0] < 0 || record[0] >= record[1]) throw std::runtime_error(name + ": bad record");
        positions.emplace_back();
        TunePosition& position = positions.back();
        position.played = record[0];
        position.candidates.resize(record[1]);
        for (MoveFeatures& candidate : position.candidates) {
            get(file.get(), &candidate.pattern, sizeof candidate.pattern, name);
            get(file.get(), &candidate.features, sizeof(FeatureBits), name);
        }
        total += record[1];
    }
    if (total != counts[1] || std::fgetc(file.get()) != EOF) throw std::runtime_error(name + ": bad counts");
    diag_printf("%s: %llu positions, %llu candidates\n", name.c_str(), static_cast<unsigned long long>(counts[0]),
                static_cast<unsigned long long>(total));
}

// K of a name ending in "r_fparamK.txt".
int pass_of(const std::string& name) {
    const std::size_t at = name.rfind("r_fparam");
    std::size_t used = 0;
    int pass = 0;
    if (at != std::string::npos) {
        try {
            pass = std::stoi(name.substr(at + 8), &used);
        } catch (const std::logic_error&) {
            used = 0;
        }
    }
    if (used == 0 || pass < 1 || name.substr(at + 8 + used) != ".txt") {
        throw std::runtime_error(name + ": not named r_fparamK.txt");
    }
    return pass;
}

// The tune command's pass loop on positions gathered beforehand, from the
// start or after the pass of a weights file written on the same positions.
[[noreturn]] void train(std::list<TunePosition> positions, const std::string& resume, int threads) {
    if (positions.empty()) throw std::runtime_error("No training positions");
    PriorWeights model;
    MMTrainer trainer(model, positions, choose_patterns(positions), threads);
    // The trainer keeps its own copy of the candidates.
    positions.clear();
    if (!resume.empty()) {
        PriorWeights saved;
        if (read_fparam_file(resume, saved) != trainer.chosen()) {
            throw std::runtime_error(resume + ": codes differ from the chosen codes");
        }
        trainer.resume(saved, pass_of(resume));
    }
    for (;;) {
        const int pass = trainer.run_pass();
        write_fparam_file("r_fparam" + std::to_string(pass) + ".txt", model, trainer.chosen());
    }
}

int usage(const char* name) {
    std::fprintf(stderr,
                 "usage: %s [--threads N] FILE.sgf\n"
                 "       %s --gather [--seed S] FILE.sgf OUT.pos\n"
                 "       %s [--threads N] [--resume r_fparamK.txt] --train A.pos...\n",
                 name, name, name);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int threads = default_search_threads();
    enum { tune, gather, load } mode = tune;
    bool seeded = false;
    int32_t seed = 0;
    std::string resume;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; arg++) {
        if (std::strcmp(argv[arg], "--threads") == 0 && arg + 1 < argc) {
            threads = std::atoi(argv[++arg]);
        } else if (std::strcmp(argv[arg], "--seed") == 0 && arg + 1 < argc) {
            seed = std::atoi(argv[++arg]);
            seeded = true;
        } else if (std::strcmp(argv[arg], "--resume") == 0 && arg + 1 < argc) {
            resume = argv[++arg];
        } else if (std::strcmp(argv[arg], "--gather") == 0) {
            mode = gather;
        } else if (std::strcmp(argv[arg], "--train") == 0) {
            mode = load;
        } else {
            return usage(argv[0]);
        }
    }
    const int files = argc - arg;
    if ((mode == tune && files != 1) || (mode == gather && files != 2) || (mode == load && files < 1) ||
        (mode != load && !resume.empty())) {
        return usage(argv[0]);
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    PriorWeights::instance();
    PlayoutPatterns::instance();
    if (seeded) global_rng().seed(seed);
    try {
        if (mode == tune) {
            PriorWeights model;
            run_mm_training(model, argv[arg], threads);
        } else if (mode == gather) {
            std::list<TunePosition> positions;
            gather_training_positions(positions, argv[arg]);
            write_positions(positions, argv[arg + 1]);
        } else {
            std::list<TunePosition> positions;
            for (int f = arg; f < argc; f++) read_positions(positions, argv[f]);
            train(std::move(positions), resume, threads);
        }
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
