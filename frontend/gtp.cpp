#include "frontend/gtp.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "board/game.h"
#include "frontend/gtp_handlers.h"

const char* const gtp_commands[] = {
    "protocol_version", "name", "version", "quit", "known_command",
    "list_commands", "quit", "boardsize", "clear_board", "komi", "play",
    "genmove", "showboard", "undo", "final_score", "final_status_list",
    "time_settings", "time_left", "influence", "mc_score",
    "kgs-genmove_cleanup", "fixed_handicap", "place_free_handicap",
    "set_free_handicap", "loadsgf", "kgs-time_settings", "printsgf", ""};

namespace {

struct GtpRoute {
    const char* word;
    GtpHandler handler;
    bool takes_file;  // its first argument is a file name, which keeps its case
};

const GtpRoute gtp_routes[] = {
    {"protocol_version", gtp_protocol_version, false},
    {"name", gtp_name, false},
    {"version", gtp_version, false},
    {"quit", gtp_quit, false},
    {"known_command", gtp_known_command, false},
    {"list_commands", gtp_list_commands, false},
    {"boardsize", gtp_boardsize, false},
    {"clear_board", gtp_clear_board, false},
    {"komi", gtp_komi, false},
    {"play", gtp_play, false},
    {"genmove", gtp_genmove, false},
    {"kgs-genmove_cleanup", gtp_kgs_genmove_cleanup, false},
    {"undo", gtp_undo, false},
    {"showboard", gtp_showboard, false},
    {"mc_score", gtp_mc_score, false},
    {"final_score", gtp_final_score, false},
    {"final_status_list", gtp_final_status_list, false},
    {"time_settings", gtp_time_settings, false},
    {"time_left", gtp_time_left, false},
    {"auto", gtp_auto, false},
    {"bench", gtp_bench, false},
    {"go", gtp_go, false},
    {"influence", gtp_influence, false},
    {"fixed_handicap", gtp_fixed_handicap, false},
    {"place_free_handicap", gtp_place_free_handicap, false},
    {"set_free_handicap", gtp_set_free_handicap, false},
    {"loadsgf", gtp_loadsgf, true},
    {"kgs-chat", gtp_kgs_chat, false},
    {"kgs-time_settings", gtp_kgs_time_settings, false},
    {"tune", gtp_tune, true},
    {"genetune", gtp_genetune, false},
    {"genesplit", gtp_genesplit, true},
    {"pn", gtp_pn, false},
    {"nettune", gtp_nettune, true},
    {"netbench", gtp_netbench, false},
    {"predict", gtp_predict, false},
    {"bookgen", gtp_bookgen, true},
    {"printsgf", gtp_printsgf, true},
};

bool is_dropped_byte(unsigned char c) {
    return c <= 8 || (c >= 11 && c <= 31) || c == 127;
}

char lower_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower_cased(std::string text) {
    for (char& c : text) c = lower_case(c);
    return text;
}

// Lower-cases the text outside [keep_begin, keep_end).
void lower_case_except(std::string& text, size_t keep_begin, size_t keep_end) {
    for (size_t i = 0; i < text.size(); i++) {
        if (i < keep_begin || i >= keep_end) text[i] = lower_case(text[i]);
    }
}

// The bounds of the word after the first one (the first argument).
void first_argument(const std::string& command, size_t& begin, size_t& end) {
    begin = command.find(' ');
    if (begin == std::string::npos) {
        begin = end = command.size();
        return;
    }
    begin++;
    end = command.find(' ', begin);
    if (end == std::string::npos) end = command.size();
}

const GtpRoute* find_route(const std::string& word) {
    for (const GtpRoute& route : gtp_routes) {
        if (word == route.word) return &route;
    }
    return nullptr;
}

}  // namespace

std::string clean_gtp_line(const std::string& raw) {
    std::string cleaned;
    cleaned.reserve(raw.size());
    for (char ch : raw) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '#') break;  // a comment runs to the end of the line
        if (c == '\t' || c == '\n') c = ' ';
        if (is_dropped_byte(c)) continue;
        if (c == ' ' && (cleaned.empty() || cleaned.back() == ' ')) continue;
        cleaned += static_cast<char>(c);
    }
    if (!cleaned.empty() && cleaned.back() == ' ') cleaned.pop_back();
    return cleaned;
}

void split_gtp_id(const std::string& cleaned, int& id, std::string& command) {
    id = -1;
    if (cleaned.empty() || !std::isdigit(static_cast<unsigned char>(cleaned[0]))) {
        command = cleaned;
        return;
    }
    std::istringstream in(cleaned);
    long long value;
    if (!(in >> value) || value > INT32_MAX) {
        command.clear();
        return;
    }
    id = static_cast<int>(value);
    in.get();  // the character after the id, normally a blank
    std::streampos rest = in.tellg();
    command = rest < 0 ? std::string() : cleaned.substr(static_cast<size_t>(rest));
}

void dispatch_gtp_line(std::string line, Engine& engine) {
    std::string cleaned = clean_gtp_line(line);
    if (cleaned.empty()) return;
    if (cleaned.size() == 4 && lower_cased(cleaned) == "exit") std::exit(0);

    int id;
    std::string command;
    split_gtp_id(cleaned, id, command);
    const GtpRoute* route = find_route(lower_cased(command.substr(0, command.find(' '))));
    if (route == nullptr) {
        gtp_reply_failure(id, "unknown command");
        return;
    }
    size_t keep_begin = 0, keep_end = 0;
    if (route->takes_file) first_argument(command, keep_begin, keep_end);
    lower_case_except(command, keep_begin, keep_end);
    route->handler(command, id, engine);
}

void refuse_long_gtp_line(const std::string& start) {
    int id;
    std::string command;
    split_gtp_id(clean_gtp_line(start.substr(0, 64)), id, command);
    gtp_reply_failure(id, "line too long");
}
