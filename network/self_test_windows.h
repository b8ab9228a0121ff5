#pragma once

// Written by net_windows with weights.bin: the probabilities of d4 and q4
// on the empty board that pass the self-test.
constexpr double self_test_d4_low = 0.119154006;
constexpr double self_test_d4_high = 0.120351534;
constexpr double self_test_q4_low = 0.137177333;
constexpr double self_test_q4_high = 0.138556;
