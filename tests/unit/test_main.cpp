#include <gtest/gtest.h>

#include "board/rng.h"
#include "board/zobrist.h"

// Every test program starts like the engine: Zobrist keys from the fixed
// seed.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Rng rng(zobrist_seed);
    init_zobrist_keys(rng);
    return RUN_ALL_TESTS();
}
