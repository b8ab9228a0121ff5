#pragma once

#include <cstddef>
#include <string>

// A character stream over one game's text.
class SgfReader {
public:
    explicit SgfReader(const std::string& text) : text_(text) {}

    // The next character as 0..255, or -1 at the end.
    int get() { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1; }
    // Puts back the character just read.
    void unget() { pos_--; }
    // The next character that is not white space, or -1 at the end.
    int get_nonspace();

private:
    const std::string& text_;
    std::size_t pos_ = 0;
};

bool is_sgf_space(int c);

// Upper-case letters from the stream; the first other character stays.
std::string read_property_ident(SgfReader& in);

// Appends one bracketed value (escapes resolved) and returns true; false,
// reading nothing but white space, when no "[" follows.
bool read_property_value(SgfReader& in, std::string& value);
