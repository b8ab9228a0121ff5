# OpenCL, and the weights and kernel source assembled into vexlo_core as data.
find_package(OpenCL REQUIRED)
target_link_libraries(vexlo_core PUBLIC OpenCL::OpenCL)

set(network_data ${CMAKE_SOURCE_DIR}/network/embedded_data.S)
target_sources(vexlo_core PRIVATE ${network_data})
set_source_files_properties(${network_data} PROPERTIES
    COMPILE_OPTIONS "-Wa,-I${CMAKE_SOURCE_DIR}"
    OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/network/weights/weights.bin;${CMAKE_SOURCE_DIR}/network/kernels.cl;${CMAKE_SOURCE_DIR}/network/winograd.cl")

# The generator of the placeholder weights and their self-test windows.
add_executable(make_network_weights ${CMAKE_SOURCE_DIR}/network/tools/make_weights.cpp)
target_include_directories(make_network_weights PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(make_network_weights PRIVATE -ffp-contract=off)
