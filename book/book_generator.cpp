#include "book/book_generator.h"

#include <boost/format.hpp>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "board/diag.h"
#include "sgf/main_line.h"
#include "sgf/sgf_collection.h"
#include "sgf/sgf_node.h"

namespace {

// Counts the position before each main-line move of a 19x19 game, as long as
// the moves follow the side to move.
void count_main_line(const SgfNode& root, std::unordered_map<uint64_t, int>& position_counts) {
    walk_main_line_moves(root, [&](const GamePosition& position, int, int) {
        if (position.size != 19) return false;
        position_counts[position.canonical_hash()]++;
        return true;
    });
}

}  // namespace

std::string book_source_text(const std::map<uint64_t, int>& book_entries) {
    std::string text = "static std::unordered_map<uint64, int> book_data = {\n";
    std::size_t written = 0;
    for (const auto& [key, count] : book_entries) {
        text += (boost::format("{0x%08X, %d}") % key % count).str();
        text += ++written < book_entries.size() ? ",\n" : "};\n";
    }
    if (book_entries.empty()) text += "};\n";
    return text;
}

void generate_book(std::string file_name) {
    std::vector<std::string> games = split_sgf_games(file_name);
    diag_printf("Total games in file: %d\n", static_cast<int>(games.size()));

    std::unordered_map<uint64_t, int> position_counts;
    int game_number = 0;
    for (const std::string& text : games) {
        game_number++;
        auto root = std::make_unique<SgfNode>();
        try {
            root->load_string(text);
        } catch (const std::runtime_error&) {
            // Walked as far as it was read.
        }
        try {
            count_main_line(*root, position_counts);
        } catch (const std::runtime_error&) {
            // A move off the board ends the walk; the counts so far stay.
        }
        if (game_number % 100 == 0) {
            diag_printf("Game %d, %d total positions\n", game_number,
                        static_cast<int>(position_counts.size()));
        }
    }
    games.clear();
    games.shrink_to_fit();
    diag_printf("%d total positions\n", static_cast<int>(position_counts.size()));

    std::map<uint64_t, int> book_entries;
    for (const auto& [key, count] : position_counts) {
        if (count >= book_min_count) book_entries.emplace(key, count);
    }
    position_counts.clear();
    diag_printf("%d filtered positions\n", static_cast<int>(book_entries.size()));

    std::ofstream out("BookData.h");
    out << book_source_text(book_entries);
}
