# The generated table is only read once, at start-up: compiling it without
# optimisation takes seconds instead of half a minute.
set_source_files_properties(${CMAKE_SOURCE_DIR}/book/tables/book_data.cpp PROPERTIES COMPILE_OPTIONS "-O0")

# The book generator as a program of its own, outside GTP.
add_executable(vexlo_bookgen ${CMAKE_SOURCE_DIR}/book/tools/bookgen.cpp)
target_link_libraries(vexlo_bookgen PRIVATE vexlo_core)
