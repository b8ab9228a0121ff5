#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Milliseconds from a monotonic clock, truncated to 32 bits.
uint32_t tick_count();

// True when a command is waiting on standard input. Ends the process with
// status 1 when the other end of standard input is gone.
bool input_pending();

// Reads one line of standard input without its line feed; false at the end
// of input. Lines already read from the descriptor stay visible to
// input_pending.
bool read_input_line(std::string& line);
