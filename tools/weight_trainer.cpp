#include "tools/weight_trainer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "board/diag.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Every line reaches the file when written.
void write_line(std::FILE* file, const char* text) {
    std::fputs(text, file);
    std::fflush(file);
}

void write_line(std::FILE* file, const char* format, double value) {
    std::fprintf(file, format, value);
    std::fflush(file);
}

}  // namespace

std::vector<int64_t> choose_patterns(const std::list<TunePosition>& positions, int min_count) {
    std::map<int64_t, int> counts;
    for (const TunePosition& position : positions) {
        for (const MoveFeatures& candidate : position.candidates) {
            counts[static_cast<int64_t>(candidate.pattern)]++;
        }
    }
    std::vector<std::pair<int, int64_t>> good;
    for (const auto& [code, count] : counts) {
        if (count >= min_count) good.push_back({count, code});
    }
    // The map gives ascending codes; a stable sort by count keeps them so.
    std::stable_sort(good.begin(), good.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int64_t> chosen;
    for (const auto& entry : good) chosen.push_back(entry.second);
    diag_printf("Good patterns: %d (original: %d)\n", static_cast<int>(chosen.size()),
                static_cast<int>(counts.size()));
    return chosen;
}

MMTrainer::MMTrainer(PriorWeights& model, const std::list<TunePosition>& positions,
                     std::vector<int64_t> chosen, int threads)
    : model(model), chosen_codes(std::move(chosen)), fitter(threads),
      position_count(static_cast<int>(positions.size())) {
    model.feature_weights.assign(move_feature_count, 1.0f);
    model.pattern_weights.clear();
    std::size_t total = 0;
    for (const TunePosition& position : positions) total += position.candidates.size();
    fitter.reserve(positions.size(), total);
    for (const TunePosition& position : positions) {
        fitter.add_position(position.played);
        for (const MoveFeatures& candidate : position.candidates) {
            fitter.add_candidate(candidate.pattern, candidate.features);
        }
    }
    fitter.set_codes(std::vector<int32_t>(chosen_codes.begin(), chosen_codes.end()));
}

void MMTrainer::resume(const PriorWeights& saved, int passes_done) {
    if (saved.feature_weights.size() != static_cast<std::size_t>(move_feature_count)) {
        throw std::runtime_error("resume: not 110 feature weights");
    }
    model.feature_weights = saved.feature_weights;
    fitter.feature_weights.assign(saved.feature_weights.begin(), saved.feature_weights.end());
    for (std::size_t k = 0; k < chosen_codes.size(); k++) {
        const float weight = saved.pattern_weight(chosen_codes[k]);
        model.set_pattern_weight(chosen_codes[k], weight);
        fitter.pattern_weights[k] = weight;
    }
    passes = passes_done;
}

int MMTrainer::run_pass() {
    diag_printf("Team gathering...");
    fitter.step_patterns();
    diag_printf("%d done\n", static_cast<int>(fitter.candidate_count()));
    const std::vector<WeightUpdate>& patterns = fitter.updates();
    for (std::size_t k = 0; k < patterns.size(); k++) {
        const WeightUpdate& u = patterns[k];
        diag_printf("PParm %d, %5d wins (out of %d), %f prob, %f -> %f\n", static_cast<int>(k),
                    static_cast<int>(u.wins), position_count, u.denominator / position_count, u.before, u.after);
        model.set_pattern_weight(chosen_codes[k], static_cast<float>(u.after));
    }
    fitter.step_features();
    const std::vector<WeightUpdate>& features = fitter.updates();
    for (int bit = 0; bit < move_feature_count; bit++) {
        const WeightUpdate& u = features[bit];
        diag_printf("FParm %d, %5d wins (out of %d), %f prob, %f -> %f\n", bit, static_cast<int>(u.wins),
                    position_count, u.denominator / position_count, u.before, u.after);
        model.feature_weights[bit] = static_cast<float>(u.after);
    }
    passes++;
    diag_printf("Pass %d done\n", passes);
    return passes;
}

void write_fparam_file(const std::string& file_name, const PriorWeights& model,
                       const std::vector<int64_t>& chosen) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(file_name.c_str(), "w"));
    if (!file) return;
    for (float weight : model.feature_weights) write_line(file.get(), "%g\n", weight);
    write_line(file.get(), "\n");
    for (int64_t code : chosen) {
        std::fprintf(file.get(), "%lld,\n", static_cast<long long>(code));
        std::fflush(file.get());
    }
    write_line(file.get(), "\n");
    for (int64_t code : chosen) write_line(file.get(), "%g,\n", model.pattern_weight(code));
}

std::vector<int64_t> read_fparam_file(const std::string& file_name, PriorWeights& model) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(file_name.c_str(), "r"));
    if (!file) throw std::runtime_error("cannot open " + file_name);
    std::vector<std::string> lines;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file.get())) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        lines.push_back(line);
    }
    const auto bad = [&] { return std::runtime_error(file_name + ": not a weights file"); };
    // 110 weights, an empty line, n codes, an empty line, n weights.
    if (lines.size() < move_feature_count + 2 || (lines.size() - move_feature_count - 2) % 2 != 0) throw bad();
    const std::size_t n = (lines.size() - move_feature_count - 2) / 2;
    if (!lines[move_feature_count].empty() || !lines[move_feature_count + 1 + n].empty()) throw bad();
    const auto number = [&](const std::string& text, bool comma) {
        std::size_t used = 0;
        double value = 0.0;
        try {
            value = std::stod(text, &used);
        } catch (const std::logic_error&) {
            throw bad();
        }
        if (text.substr(used) != (comma ? "," : "")) throw bad();
        return value;
    };
    model.feature_weights.clear();
    for (int f = 0; f < move_feature_count; f++) {
        model.feature_weights.push_back(static_cast<float>(number(lines[f], false)));
    }
    model.pattern_weights.clear();
    std::vector<int64_t> codes;
    for (std::size_t k = 0; k < n; k++) {
        codes.push_back(static_cast<int64_t>(number(lines[move_feature_count + 1 + k], true)));
        model.set_pattern_weight(codes.back(), static_cast<float>(number(lines[move_feature_count + 2 + n + k], true)));
    }
    return codes;
}

void run_mm_training(PriorWeights& model, const std::string& file, int threads) {
    std::list<TunePosition> positions;
    gather_training_positions(positions, file);
    // With nothing to learn from every pass would write the same file of
    // ones forever.
    if (positions.empty()) throw std::runtime_error("No training positions");
    MMTrainer trainer(model, positions, choose_patterns(positions), threads);
    // The trainer keeps its own copy of the candidates.
    positions.clear();
    for (;;) {
        const int pass = trainer.run_pass();
        write_fparam_file("r_fparam" + std::to_string(pass) + ".txt", model, trainer.chosen());
    }
}
