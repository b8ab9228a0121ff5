#pragma once

#include <string>
#include <vector>

// Game collections. Each game text starts after the game's opening "(;" and
// is what SgfNode::load_string reads. The file operations read regular files
// only and raise std::runtime_error("Error opening file") for any other or
// one that cannot be read.

// Every game of the file, in file order, each ending with its closing ")".
std::vector<std::string> split_sgf_games(const std::string& file_name);

// The same for SGF text held in memory.
std::vector<std::string> split_sgf_text(const std::string& text);

// Bytes read at most to find one game.
constexpr long long max_sgf_game_bytes = 64LL << 20;

// Game number n (from 0) without its closing ")". Raises "No SGF game in
// file" when the file holds fewer games, and "File too large" when the game
// has not ended within max_bytes.
std::string extract_sgf_game(const std::string& file_name, int n,
                             long long max_bytes = max_sgf_game_bytes);

// The number of games in the file.
int count_sgf_games(const std::string& file_name);
