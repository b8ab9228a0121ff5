#pragma once

#include <string>

// The OpenCL program of the convolution and merge kernels, and the options
// it is built with.
extern std::string kernel_source;
extern const char* const kernel_build_options;
