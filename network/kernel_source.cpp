/*
 * Supplies the text of the OpenCL program and its build options, which hand the host's layout
 * constants to the kernels as macros so that both sides agree on the sizes.
 */
#include "network/kernel_source.h"

#include "network/opencl_engine.h"

extern "C" const char kernel_source_text[];

std::string kernel_source = kernel_source_text;

std::string kernel_build_options(int vector_width) {
    // The relaxed math option lets the compiler assume finite values, so kernels must not depend
    // on NaN or infinity.
    return "-cl-mad-enable -cl-fast-relaxed-math -cl-no-signed-zeros -cl-denorms-are-zero"
           " -DSTRIDE=" + std::to_string(net_plane_stride) + " -DFIRST=" + std::to_string(net_plane_first) +
           " -DPLANE=" + std::to_string(net_plane_floats) + " -DBLOCK_OUT=" + std::to_string(net_block_outputs) +
           " -DBLOCK_VEC=" + std::to_string(net_block_vectors) + " -DVECTOR_WIDTH=" + std::to_string(vector_width) +
           " -DPRODUCT_VECS=" + std::to_string(net_product_vectors(vector_width)) +
           " -DPRODUCT_TILES=" + std::to_string(net_product_tiles);
}

int kernel_vector_width(cl_uint native_float_width) {
    return native_float_width == 4 || native_float_width == 8 ? static_cast<int>(native_float_width) : 16;
}
