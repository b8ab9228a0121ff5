#include <string>

#include "frontend/gtp.h"
#include "frontend/gtp_handlers.h"

void gtp_bench(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_netbench(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_predict(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_bookgen(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_tune(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_genetune(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_genesplit(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_pn(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}

void gtp_nettune(const std::string&, int id, Game&) {
    gtp_reply_failure(id, "unknown command");
}
