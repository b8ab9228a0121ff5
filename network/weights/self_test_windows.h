#pragma once

// Written by net_windows with weights.bin: the probabilities of d4 and q4
// on the empty board that pass the self-test.
constexpr double self_test_d4_low = 0.115166902;
constexpr double self_test_d4_high = 0.116324358;
constexpr double self_test_q4_low = 0.105679541;
constexpr double self_test_q4_high = 0.106741647;
