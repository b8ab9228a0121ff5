#pragma once

#include <istream>
#include <string>

// Argument reading for the handlers. Numbers are read wide; a value that
// does not fit its target counts as a failed read.

// An int32 value.
bool read_gtp_int(std::istream& in, int& value);

// A count of stones or periods: an int32 value of 0 or more.
bool read_gtp_count(std::istream& in, int& value);

// Whole seconds, 0 or more, returned as centiseconds that fit an int32.
bool read_gtp_seconds(std::istream& in, int& centiseconds);

// "b"/"black" is black, "w"/"white" is white; false for any other word.
bool parse_gtp_colour(const std::string& word, int& colour);
