#pragma once

// Written by net_windows with weights.bin: the probabilities of d4 and q4
// on the empty board that pass the self-test.
constexpr double self_test_d4_low = 0.142643241;
constexpr double self_test_d4_high = 0.144076842;
constexpr double self_test_q4_low = 0.140486737;
constexpr double self_test_q4_high = 0.141898664;
