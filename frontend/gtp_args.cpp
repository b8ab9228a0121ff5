#include "frontend/gtp_args.h"

#include <cstdint>

#include "board/board.h"

bool read_gtp_int(std::istream& in, int& value) {
    long long wide;
    if (!(in >> wide)) return false;
    if (wide < INT32_MIN || wide > INT32_MAX) return false;
    value = static_cast<int>(wide);
    return true;
}

bool read_gtp_count(std::istream& in, int& value) {
    return read_gtp_int(in, value) && value >= 0;
}

bool read_gtp_seconds(std::istream& in, int& centiseconds) {
    long long seconds;
    if (!(in >> seconds)) return false;
    if (seconds < 0 || seconds > INT32_MAX / 100) return false;
    centiseconds = static_cast<int>(seconds * 100);
    return true;
}

bool parse_gtp_colour(const std::string& word, int& colour) {
    if (word == "w" || word == "white") {
        colour = white;
    } else if (word == "b" || word == "black") {
        colour = black;
    } else {
        return false;
    }
    return true;
}
