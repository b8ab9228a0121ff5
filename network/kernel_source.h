#pragma once

#include <string>

// The OpenCL program of the convolution kernels, and the options it is
// built with (among them the layout sizes of opencl_engine.h).
extern std::string kernel_source;
extern const std::string kernel_build_options;
