#include "sgf/sgf_scanner.h"

#include "board/diag.h"

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool SgfScanner::feed(char c) {
    if (c == '\n') line_++;
    if (after_open_) {
        if (is_space(c)) return false;
        after_open_ = false;
        rooted_ = c == ';';
        if (rooted_) return false;
    }
    if (depth_ > 0 && keep_text_) text_ += c;

    if (in_value_) {
        if (escaped_) {
            escaped_ = false;
        } else if (c == '\\') {
            escaped_ = true;
        } else if (c == ']') {
            in_value_ = false;
        }
        return false;
    }
    switch (c) {
    case '[':
        in_value_ = true;
        return false;
    case ']':
        diag_printf("Tag error on line %d", line_);
        return false;
    case '(':
        if (depth_ == 0) {
            text_.clear();
            after_open_ = true;
        }
        depth_++;
        return false;
    case ')':
        // A ")" outside every game is ignored.
        if (depth_ == 0) return false;
        return --depth_ == 0 && rooted_;
    default:
        return false;
    }
}
