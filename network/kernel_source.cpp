#include "network/kernel_source.h"

extern "C" const char kernel_source_text[];

std::string kernel_source = kernel_source_text;

const char* const kernel_build_options =
    "-cl-mad-enable -cl-fast-relaxed-math -cl-no-signed-zeros -cl-denorms-are-zero";
