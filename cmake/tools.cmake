# zemu_tables: how the tables of documents come out under /R1 /D0, for
# make layout-table and tools/grid_check.py. Not installed.
add_executable(zemu_tables tools/zemu_tables.cpp tests/support/memory_file.cpp)
target_include_directories(zemu_tables PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(zemu_tables PRIVATE zemu_core)
set_target_properties(zemu_tables PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
