#pragma once

// Written by make_network_weights with weights.bin: the probabilities of
// d4 and q4 on the empty board that pass the self-test.
constexpr double self_test_d4_low = 0.00172572081;
constexpr double self_test_d4_high = 0.00174306474;
constexpr double self_test_q4_low = 0.00178589759;
constexpr double self_test_q4_high = 0.00180384631;
