# Micro-benchmarks of single operations, built only where the benchmark
# library is installed and never run as tests: build-DIR/zemu_microbench.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(zemu_microbench bench/micro/lookup_bench.cpp)
  target_link_libraries(zemu_microbench PRIVATE zemu_core benchmark::benchmark_main)
  set_target_properties(zemu_microbench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
