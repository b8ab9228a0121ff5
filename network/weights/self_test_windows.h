#pragma once

// Written by net_windows with weights.bin: the probabilities of d4 and q4
// on the empty board that pass the self-test.
constexpr double self_test_d4_low = 0.127997928;
constexpr double self_test_d4_high = 0.129284339;
constexpr double self_test_q4_low = 0.136401497;
constexpr double self_test_q4_high = 0.137772366;
