#include <sstream>
#include <stdexcept>
#include <string>

#include "book/book_generator.h"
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

void gtp_bookgen(const std::string& command, int id, Game&) {
    std::istringstream in(command);
    std::string word, file_name;
    in >> word >> file_name;
    try {
        generate_book(file_name);
    } catch (const std::runtime_error& error) {
        gtp_reply_failure(id, "%s", error.what());
    }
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
