#include "network/kernel_source.h"

#include "network/opencl_engine.h"

extern "C" const char kernel_source_text[];

std::string kernel_source = kernel_source_text;

const std::string kernel_build_options =
    "-cl-mad-enable -cl-fast-relaxed-math -cl-no-signed-zeros -cl-denorms-are-zero"
    " -DSTRIDE=" + std::to_string(net_plane_stride) + " -DFIRST=" + std::to_string(net_plane_first) +
    " -DPLANE=" + std::to_string(net_plane_floats) + " -DBLOCK_OUT=" + std::to_string(net_block_outputs) +
    " -DBLOCK_VEC=" + std::to_string(net_block_vectors) + " -DPRODUCT_VECS=" + std::to_string(net_product_vectors) +
    " -DPRODUCT_TILES=" + std::to_string(net_product_tiles);
