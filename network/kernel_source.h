#pragma once

#include <string>

// The OpenCL program of the convolve5, convolve3 and merge kernels, and the
// options it is built with.
extern std::string kernel_source;
extern const char* const kernel_build_options;
