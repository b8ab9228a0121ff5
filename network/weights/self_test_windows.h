#pragma once

// Written by net_windows with weights.bin: the probabilities of d4 and q4
// on the empty board that pass the self-test.
constexpr double self_test_d4_low = 0.119999264;
constexpr double self_test_d4_high = 0.121205287;
constexpr double self_test_q4_low = 0.146989848;
constexpr double self_test_q4_high = 0.148467133;
