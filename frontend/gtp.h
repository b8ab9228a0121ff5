#pragma once

#include <string>

struct Engine;

// Announced commands in list_commands order, ended by an empty string.
extern const char* const gtp_commands[];

// Handles one raw input line: at most one reply on standard output.
void dispatch_gtp_line(std::string line, Engine& engine);

// Answers a line that was cut at the reader's limit; start is its beginning.
void refuse_long_gtp_line(const std::string& start);

// Control bytes go, tabs become blanks, a comment ("#" to the end) goes,
// runs of blanks shrink to one and blanks at either end go. Case is kept.
std::string clean_gtp_line(const std::string& raw);

// Splits a cleaned line into its id (-1 for none) and the command text.
void split_gtp_id(const std::string& cleaned, int& id, std::string& command);

// Replies "= " or "=<id> " (failure: "?"), the formatted text and "\n\n".
// Line ends that would end the reply early (an empty line inside the text, or
// at its end) are dropped, so every reply ends with exactly one empty line.
void gtp_reply_success(int id);
void gtp_reply_success(int id, const char* format, ...) __attribute__((format(printf, 2, 3)));
void gtp_reply_failure(int id, const char* format, ...) __attribute__((format(printf, 2, 3)));
