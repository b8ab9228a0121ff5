#include "sgf/sgf_reader.h"

bool is_sgf_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int SgfReader::get_nonspace() {
    int c;
    do {
        c = get();
    } while (is_sgf_space(c));
    return c;
}

std::string read_property_ident(SgfReader& in) {
    std::string ident;
    int c;
    while ((c = in.get()) >= 'A' && c <= 'Z') ident += static_cast<char>(c);
    if (c != -1) in.unget();
    return ident;
}

bool read_property_value(SgfReader& in, std::string& value) {
    int c = in.get_nonspace();
    if (c != '[') {
        if (c != -1) in.unget();
        return false;
    }
    while ((c = in.get()) != -1 && c != ']') {
        if (c == '\\') {
            c = in.get();
            if (c == -1) break;
        }
        value += static_cast<char>(c);
    }
    return true;
}
