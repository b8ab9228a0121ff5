// Writes BookData.h into the working directory from an SGF collection, as
// the engine's bookgen command does.
#include <cstdio>
#include <stdexcept>

#include "board/rng.h"
#include "board/zobrist.h"
#include "book/book_generator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s collection.sgf\n", argv[0]);
        return 2;
    }
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    try {
        generate_book(argv[1]);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
