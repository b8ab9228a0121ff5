#include <cstdarg>
#include <cstdio>
#include <string>

#include "board/platform.h"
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

// Writes the whole reply at once; a controller that no longer reads it ends
// the engine.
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
    write_output(reply);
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
