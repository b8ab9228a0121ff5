#pragma once

#include <string>

class Game;

// Announced commands in list_commands order, ended by an empty string.
extern const char* const gtp_commands[];

// Handles one raw input line: at most one reply on standard output.
void dispatch_gtp_line(std::string line, Game& game);

// Tabs become blanks, control bytes go, runs of white space shrink to one,
// letters are lower-cased unless the line holds "loadsgf".
std::string clean_gtp_line(const std::string& raw);

// Splits a cleaned line into its id (-1 for none) and the command text.
void split_gtp_id(const std::string& cleaned, int& id, std::string& command);

// Replies "= " or "=<id> " (failure: "?"), the formatted text and "\n\n".
void gtp_reply_success(int id);
void gtp_reply_success(int id, const char* format, ...) __attribute__((format(printf, 2, 3)));
void gtp_reply_failure(int id, const char* format, ...) __attribute__((format(printf, 2, 3)));
