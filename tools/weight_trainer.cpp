#include "tools/weight_trainer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "board/diag.h"

namespace {

// Runs work(begin, end) over [0, count) split into one range per thread.
template <typename Work>
void split_work(std::size_t count, int threads, Work work) {
    const std::size_t parts = std::max(1, std::min<int>(threads, static_cast<int>(count / 64) + 1));
    if (parts == 1) {
        work(std::size_t{0}, count);
        return;
    }
    std::vector<std::thread> workers;
    for (std::size_t p = 0; p < parts; p++) {
        workers.emplace_back(work, count * p / parts, count * (p + 1) / parts);
    }
    for (std::thread& worker : workers) worker.join();
}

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
    : model(model), chosen_codes(std::move(chosen)), threads(std::max(1, threads)),
      position_count(static_cast<int>(positions.size())) {
    model.feature_weights.assign(move_feature_count, 1.0f);
    model.pattern_weights.clear();
    std::map<int64_t, int32_t> slot_of;
    for (std::size_t k = 0; k < chosen_codes.size(); k++) {
        slot_of[chosen_codes[k]] = static_cast<int32_t>(k + 1);
    }
    slot_weight.assign(chosen_codes.size() + 1, 1.0f);
    // Sized once: growing by doubling would hold up to three times the
    // per-candidate arrays at a time.
    std::size_t total = 0;
    for (const TunePosition& position : positions) total += position.candidates.size();
    records.reserve(positions.size());
    record_bits.reserve(positions.size());
    first_candidate.reserve(positions.size() + 1);
    candidates.reserve(total);
    slot.reserve(total);
    first_candidate.push_back(0);
    for (const TunePosition& position : positions) {
        records.push_back(&position);
        std::bitset<move_feature_count> bits;
        for (const MoveFeatures& candidate : position.candidates) {
            candidates.push_back(&candidate);
            auto found = slot_of.find(static_cast<int64_t>(candidate.pattern));
            slot.push_back(found == slot_of.end() ? 0 : found->second);
            bits |= candidate.features;
        }
        record_bits.push_back(bits);
        first_candidate.push_back(candidates.size());
    }
}

// Equals PriorWeights::strength of the candidate: the same products in the
// same order.
float MMTrainer::candidate_strength(std::size_t c) const {
    const std::bitset<move_feature_count>& bits = candidates[c]->features;
    const std::vector<float>& weights = model.feature_weights;
    float s = slot_weight[slot[c]];
    for (std::size_t i = bits._Find_first(); i < move_feature_count; i = bits._Find_next(i)) {
        s *= weights[i];
    }
    return s;
}

void MMTrainer::resume(const PriorWeights& saved, int passes_done) {
    if (saved.feature_weights.size() != static_cast<std::size_t>(move_feature_count)) {
        throw std::runtime_error("resume: not 110 feature weights");
    }
    model.feature_weights = saved.feature_weights;
    for (std::size_t k = 0; k < chosen_codes.size(); k++) {
        const float weight = saved.pattern_weight(chosen_codes[k]);
        model.set_pattern_weight(chosen_codes[k], weight);
        slot_weight[k + 1] = weight;
    }
    passes = passes_done;
}

int MMTrainer::run_pass() {
    update_patterns();
    for (int bit = 0; bit < move_feature_count; bit++) update_feature(bit);
    passes++;
    diag_printf("Pass %d done\n", passes);
    return passes;
}

// All chosen codes against the strengths of the start of the pass. A record
// without the code adds 0 to its sum, so only the records that carry it are
// visited, in list order.
void MMTrainer::update_patterns() {
    diag_printf("Team gathering...");
    std::vector<float> strengths(candidates.size());
    split_work(candidates.size(), threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t c = begin; c < end; c++) strengths[c] = candidate_strength(c);
    });
    diag_printf("%d done\n", static_cast<int>(strengths.size()));

    const std::size_t count = chosen_codes.size();
    std::vector<float> old_weight(count), denominator(count), team(count + 1, 0.0f);
    std::vector<int> wins;
    wins.assign(count, 1);
    std::vector<bool> seen(count + 1, false);
    std::vector<int32_t> touched;
    for (std::size_t k = 0; k < count; k++) {
        old_weight[k] = slot_weight[k + 1];
        denominator[k] = 2.0f / (1.0f + old_weight[k]);
    }
    for (std::size_t r = 0; r < records.size(); r++) {
        float total = 0.0f;
        for (std::size_t c = first_candidate[r]; c < first_candidate[r + 1]; c++) total += strengths[c];
        for (std::size_t c = first_candidate[r]; c < first_candidate[r + 1]; c++) {
            const int32_t k = slot[c];
            if (k == 0) continue;
            if (!seen[k]) {
                seen[k] = true;
                touched.push_back(k);
            }
            team[k] += strengths[c] / old_weight[k - 1];
        }
        const int32_t played = slot[first_candidate[r] + records[r]->played];
        if (played != 0) wins[played - 1]++;
        for (int32_t k : touched) {
            denominator[k - 1] = team[k] / total + denominator[k - 1];
            team[k] = 0.0f;
            seen[k] = false;
        }
        touched.clear();
    }
    for (std::size_t k = 0; k < count; k++) {
        const float weight = static_cast<float>(wins[k]) / denominator[k];
        diag_printf("PParm %d, %5d wins (out of %d), %f prob, %f -> %f\n", static_cast<int>(k), wins[k],
                    position_count, denominator[k] / position_count, old_weight[k], weight);
        model.set_pattern_weight(chosen_codes[k], weight);
        slot_weight[k + 1] = weight;
    }
}

// Strengths afresh with the current weights. Each record's share is found
// apart, then the shares are added in list order.
void MMTrainer::update_feature(int bit) {
    const float old_weight = model.feature_weights[bit];
    std::vector<float> share(records.size(), 0.0f);
    std::vector<char> won(records.size(), 0);
    split_work(records.size(), threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; r++) {
            if (!record_bits[r].test(bit)) continue;
            float total = 0.0f, team = 0.0f;
            for (std::size_t c = first_candidate[r]; c < first_candidate[r + 1]; c++) {
                const float s = candidate_strength(c);
                total += s;
                if (candidates[c]->has(bit)) team += s / old_weight;
            }
            share[r] = team / total;
            won[r] = records[r]->candidates[records[r]->played].has(bit);
        }
    });
    int wins = 1;
    float denominator = 2.0f / (1.0f + old_weight);
    for (std::size_t r = 0; r < records.size(); r++) {
        denominator = share[r] + denominator;
        wins += won[r];
    }
    const float weight = static_cast<float>(wins) / denominator;
    diag_printf("FParm %d, %5d wins (out of %d), %f prob, %f -> %f\n", bit, wins, position_count,
                denominator / position_count, old_weight, weight);
    model.feature_weights[bit] = weight;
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
    for (;;) {
        const int pass = trainer.run_pass();
        write_fparam_file("r_fparam" + std::to_string(pass) + ".txt", model, trainer.chosen());
    }
}
