#pragma once

#include <string>

// Cuts SGF text into games, one character at a time. Parentheses count only
// outside property values; inside a value a backslash escapes the next
// character. A game is a top-level "(" followed by the root node's ";" (white
// space allowed between); its text starts after that ";" and ends with its
// closing ")". A top-level group without the ";" is skipped.
class SgfScanner {
public:
    // With keep_text false no text is collected (counting only).
    explicit SgfScanner(bool keep_text = true) : keep_text_(keep_text) {}

    // True when c closed a game; its text is then text().
    bool feed(char c);

    const std::string& text() const { return text_; }
    void set_keep_text(bool keep) { keep_text_ = keep; }

private:
    bool keep_text_;
    bool in_value_ = false;
    bool escaped_ = false;
    bool after_open_ = false;
    bool rooted_ = false;
    int depth_ = 0;
    int line_ = 0;
    std::string text_;
};
