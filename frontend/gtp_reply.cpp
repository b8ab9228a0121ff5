#include <cstdarg>
#include <cstdio>
#include <string>

#include "frontend/gtp.h"

namespace {

// Appends the text without empty lines and without a final line end (the
// reply's head before it ends with a blank).
void append_framed(std::string& reply, const std::string& text) {
    for (char c : text) {
        if (c == '\n' && reply.back() == '\n') continue;
        reply += c;
    }
    if (reply.back() == '\n') reply.pop_back();
}

// Writes the whole reply in one call so it reaches the controller at once.
void write_reply(char sign, int id, const char* format, va_list args) {
    std::string reply(1, sign);
    if (id != -1) reply += std::to_string(id);
    reply += ' ';

    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<size_t>(length));
        append_framed(reply, text);
    }
    reply += "\n\n";
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

void gtp_reply_success(int id) {
    gtp_reply_success(id, "%s", "");
}

void gtp_reply_success(int id, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_reply('=', id, format, args);
    va_end(args);
}

void gtp_reply_failure(int id, const char* format, ...) {
    va_list args;
    va_start(args, format);
    write_reply('?', id, format, args);
    va_end(args);
}
