#pragma once

#include <string>
#include <vector>

// Game collections. Each game text starts after the game's opening "(;" and
// is what SgfNode::load_string reads. The file operations raise
// std::runtime_error("Error opening file") when the file cannot be read.

// Every game of the file, in file order, each ending with its closing ")".
std::vector<std::string> split_sgf_games(const std::string& file_name);

// The same for SGF text held in memory.
std::vector<std::string> split_sgf_text(const std::string& text);

// Game number n (from 0) without its closing ")"; empty when the file holds
// fewer games.
std::string extract_sgf_game(const std::string& file_name, int n);

// The number of games in the file.
int count_sgf_games(const std::string& file_name);
