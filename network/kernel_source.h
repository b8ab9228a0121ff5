#pragma once

#include <string>

#include "network/opencl.h"

// The OpenCL program of the convolution kernels.
extern std::string kernel_source;

// The options the program is built with: the layout sizes of
// opencl_engine.h and the float vector width of its kernels.
std::string kernel_build_options(int vector_width);

// The kernels' vector width for a device's native float vector width: that
// width where it is 4 or 8 (a wider vector would be split, and a float16
// passed to a builtin changes the call's ABI), otherwise 16.
int kernel_vector_width(cl_uint native_float_width);
