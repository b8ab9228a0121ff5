#pragma once

#include <string>

class Game;
struct Engine;

// Every command handler gets the command text (the cleaned line without its
// id), the id (-1 for none) and the engine (the game and the settings), and
// writes its own reply.
using GtpHandler = void (*)(const std::string& command, int id, Engine& engine);

// Protocol commands.
void gtp_protocol_version(const std::string& command, int id, Engine& engine);
void gtp_name(const std::string& command, int id, Engine& engine);
void gtp_version(const std::string& command, int id, Engine& engine);
void gtp_quit(const std::string& command, int id, Engine& engine);
void gtp_known_command(const std::string& command, int id, Engine& engine);
void gtp_list_commands(const std::string& command, int id, Engine& engine);

// Game, move and time commands.
void gtp_boardsize(const std::string& command, int id, Engine& engine);
void gtp_clear_board(const std::string& command, int id, Engine& engine);
void gtp_komi(const std::string& command, int id, Engine& engine);
void gtp_play(const std::string& command, int id, Engine& engine);
void gtp_undo(const std::string& command, int id, Engine& engine);
void gtp_showboard(const std::string& command, int id, Engine& engine);
void gtp_time_settings(const std::string& command, int id, Engine& engine);
void gtp_kgs_time_settings(const std::string& command, int id, Engine& engine);
void gtp_fixed_handicap(const std::string& command, int id, Engine& engine);
void gtp_set_free_handicap(const std::string& command, int id, Engine& engine);
// Replies a failure, and is true, when the game cannot take that many
// handicap stones now: "board not empty", or the command's text for a bad
// count.
bool refuse_handicap(int id, const Game& game, int stones, const char* count_failure);
// Reads the stone count that follows the command word into stones; replies
// the command's text for a missing or bad count, or what refuse_handicap
// replies, and is false then.
bool read_handicap_count(const std::string& command, int id, const Game& game, const char* count_failure,
                         int& stones);
void gtp_kgs_chat(const std::string& command, int id, Engine& engine);

// Search commands.
void gtp_genmove(const std::string& command, int id, Engine& engine);
void gtp_kgs_genmove_cleanup(const std::string& command, int id, Engine& engine);
void gtp_time_left(const std::string& command, int id, Engine& engine);
void gtp_auto(const std::string& command, int id, Engine& engine);
void gtp_go(const std::string& command, int id, Engine& engine);
void gtp_place_free_handicap(const std::string& command, int id, Engine& engine);

// Analysis and record commands.
void gtp_mc_score(const std::string& command, int id, Engine& engine);
void gtp_final_score(const std::string& command, int id, Engine& engine);
void gtp_final_status_list(const std::string& command, int id, Engine& engine);
void gtp_influence(const std::string& command, int id, Engine& engine);
void gtp_loadsgf(const std::string& command, int id, Engine& engine);
void gtp_printsgf(const std::string& command, int id, Engine& engine);

// Benchmarks and offline tools.
void gtp_bench(const std::string& command, int id, Engine& engine);
void gtp_netbench(const std::string& command, int id, Engine& engine);
void gtp_predict(const std::string& command, int id, Engine& engine);
void gtp_bookgen(const std::string& command, int id, Engine& engine);
void gtp_tune(const std::string& command, int id, Engine& engine);
void gtp_genetune(const std::string& command, int id, Engine& engine);
void gtp_genesplit(const std::string& command, int id, Engine& engine);
void gtp_pn(const std::string& command, int id, Engine& engine);
void gtp_nettune(const std::string& command, int id, Engine& engine);

// Success "W+x.x", "B+x.x" or "0" for a score from black's side.
void gtp_reply_score(int id, float score);
