#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Milliseconds from a monotonic clock, truncated to 32 bits.
uint32_t tick_count();

// True when a command is waiting on standard input. Ends the process with
// status 1 when the other end of standard input or of standard output is
// gone.
bool input_pending();

// Writes all of text to standard output. Ends the process with status 1 when
// that cannot be done: the controller no longer reads it.
void write_output(const std::string& text);

// Ends the process with status 1 when nothing reads standard output any more
// (for searches, which write nothing until they end).
void exit_if_output_gone();

// The longest line read_input_line hands out.
constexpr size_t max_input_line = size_t{1} << 20;

// Reads one line of standard input without its line feed; false at the end
// of input. A longer line is cut to max_input_line bytes and the rest is
// dropped; *cut (when given) tells whether that happened. Lines already read
// from the descriptor stay visible to input_pending.
bool read_input_line(std::string& line, bool* cut = nullptr);
