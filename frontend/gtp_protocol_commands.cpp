#include <sstream>
#include <string>

#include "frontend/gtp.h"
#include "frontend/gtp_handlers.h"

void gtp_known_command(const std::string& command, int id, Game&) {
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

void gtp_list_commands(const std::string&, int id, Game&) {
    std::string text;
    for (int i = 0; *gtp_commands[i] != '\0'; i++) {
        if (i > 0) text += '\n';
        text += gtp_commands[i];
    }
    gtp_reply_success(id, "%s", text.c_str());
}
