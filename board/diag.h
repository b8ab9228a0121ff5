#pragma once

// printf-style diagnostics on standard error.
void diag_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
