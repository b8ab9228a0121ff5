#pragma once

// Parses the command line and applies its options to the settings. Returns
// false when the program must end with status 1 (help shown, or an error
// reported). gtp_mode is set when the gtp option is present.
bool apply_command_line(int argc, char** argv, bool& gtp_mode);
