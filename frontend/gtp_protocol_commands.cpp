#include <cstdlib>
#include <sstream>
#include <string>

#include "frontend/engine.h"
#include "frontend/gtp.h"
#include "frontend/gtp_handlers.h"

void gtp_protocol_version(const std::string&, int id, Engine&) { gtp_reply_success(id, "%d", 2); }

void gtp_name(const std::string&, int id, Engine&) { gtp_reply_success(id, "Vexlo"); }

void gtp_version(const std::string&, int id, Engine&) { gtp_reply_success(id, "0.8.0"); }

void gtp_quit(const std::string&, int id, Engine&) {
    gtp_reply_success(id);
    std::exit(0);
}

void gtp_known_command(const std::string& command, int id, Engine&) {
    std::istringstream in(command);
    std::string word, asked;
    in >> word >> asked;
    for (int i = 0; *gtp_commands[i] != '\0'; i++) {
        if (asked == gtp_commands[i]) {
            gtp_reply_success(id, "true");
            return;
        }
    }
    gtp_reply_success(id, "false");
}

void gtp_list_commands(const std::string&, int id, Engine&) {
    std::string text;
    for (int i = 0; *gtp_commands[i] != '\0'; i++) {
        if (i > 0) text += '\n';
        text += gtp_commands[i];
    }
    gtp_reply_success(id, "%s", text.c_str());
}
