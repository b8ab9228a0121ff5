#pragma once

// Written by net_windows with weights.bin: the probabilities of d4 and q4
// on the empty board that pass the self-test.
constexpr double self_test_d4_low = 0.147873107;
constexpr double self_test_d4_high = 0.149359269;
constexpr double self_test_q4_low = 0.145964861;
constexpr double self_test_q4_high = 0.147431844;
