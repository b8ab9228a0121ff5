#include <cmath>
#include <string>

#include "board/game.h"
#include "frontend/gtp.h"
#include "frontend/gtp_handlers.h"

void gtp_reply_score(int id, float score) {
    double s = score;
    if (s < -0.1) {
        gtp_reply_success(id, "W+%3.1f", std::fabs(s));
    } else if (s > 0.1) {
        gtp_reply_success(id, "B+%3.1f", s);
    } else {
        gtp_reply_success(id, "0");
    }
}

void gtp_mc_score(const std::string&, int id, Game& game) {
    gtp_reply_score(id, game.quick_score(game.komi));
}

void gtp_final_score(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_final_status_list(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_influence(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_loadsgf(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_printsgf(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}
