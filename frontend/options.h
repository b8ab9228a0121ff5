#pragma once

struct SearchSettings;

// Parses the command line and applies its options to the settings. Returns
// the exit status when the program must end now (0 after help, 1 after an
// error it has reported), else -1. gtp_mode is set when the gtp option is
// present.
int apply_command_line(int argc, char** argv, SearchSettings& search, bool& gtp_mode);
