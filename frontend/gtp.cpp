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
};

// Commands matched by their first word, tested in this order.
const GtpRoute gtp_routes[] = {
    {"known_command", gtp_known_command},
    {"list_commands", gtp_list_commands},
    {"boardsize", gtp_boardsize},
    {"clear_board", gtp_clear_board},
    {"komi", gtp_komi},
    {"play", gtp_play},
    {"genmove", gtp_genmove},
    {"kgs-genmove_cleanup", gtp_kgs_genmove_cleanup},
    {"undo", gtp_undo},
    {"showboard", gtp_showboard},
    {"mc_score", gtp_mc_score},
    {"final_score", gtp_final_score},
    {"final_status_list", gtp_final_status_list},
    {"time_settings", gtp_time_settings},
    {"time_left", gtp_time_left},
    {"auto", gtp_auto},
    {"bench", gtp_bench},
    {"go", gtp_go},
    {"influence", gtp_influence},
    {"fixed_handicap", gtp_fixed_handicap},
    {"place_free_handicap", gtp_place_free_handicap},
    {"set_free_handicap", gtp_set_free_handicap},
    {"loadsgf", gtp_loadsgf},
    {"kgs-chat", gtp_kgs_chat},
    {"kgs-time_settings", gtp_kgs_time_settings},
    {"tune", gtp_tune},
    {"genetune", gtp_genetune},
    {"genesplit", gtp_genesplit},
    {"pn", gtp_pn},
    {"nettune", gtp_nettune},
    {"netbench", gtp_netbench},
    {"predict", gtp_predict},
    {"bookgen", gtp_bookgen},
    {"printsgf", gtp_printsgf},
};

bool is_dropped_byte(unsigned char c) {
    return (c >= 1 && c <= 8) || (c >= 11 && c <= 31) || c == 127;
}

}  // namespace

std::string clean_gtp_line(const std::string& raw) {
    bool lower = raw.find("loadsgf") == std::string::npos;
    std::string cleaned;
    cleaned.reserve(raw.size());
    for (char ch : raw) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t') {
            c = ' ';
        } else if (is_dropped_byte(c)) {
            continue;
        } else if (lower && c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        }
        cleaned += static_cast<char>(c);
        size_t n = cleaned.size();
        if (n >= 2 && std::isspace(static_cast<unsigned char>(cleaned[n - 1])) &&
            std::isspace(static_cast<unsigned char>(cleaned[n - 2]))) {
            cleaned.pop_back();
        }
    }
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

void dispatch_gtp_line(std::string line, Game& game) {
    std::string cleaned = clean_gtp_line(line);
    if (cleaned.empty() || cleaned == "#") return;
    if (cleaned == "exit") std::exit(0);

    int id;
    std::string command;
    split_gtp_id(cleaned, id, command);

    if (command == "protocol_version") {
        gtp_reply_success(id, "%d", 2);
    } else if (command == "name") {
        gtp_reply_success(id, "Vexlo");
    } else if (command == "version") {
        gtp_reply_success(id, "0.8.0");
    } else if (command == "quit") {
        gtp_reply_success(id);
        std::exit(0);
    } else {
        for (const GtpRoute& route : gtp_routes) {
            if (command.rfind(route.word, 0) == 0) {
                route.handler(command, id, game);
                return;
            }
        }
        gtp_reply_failure(id, "unknown command");
    }
}
