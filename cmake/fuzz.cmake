# The fuzz target: one whole conversion per input under libFuzzer, with
# AddressSanitizer and UndefinedBehaviorSanitizer. Only with clang:
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DZEMU_FUZZ=ON
option(ZEMU_FUZZ "Build the libFuzzer target fuzz_convert (clang only)" OFF)

if(ZEMU_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZEMU_FUZZ needs clang++ (set CMAKE_CXX_COMPILER=clang++)")
  endif()
  set(ZEMU_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # The library is instrumented for coverage; the program and the tests of
  # this build directory are not built by default.
  target_compile_options(zemu_core PRIVATE ${ZEMU_FUZZ_FLAGS})
  set_target_properties(zemu PROPERTIES EXCLUDE_FROM_ALL ON)

  add_executable(fuzz_convert fuzz/fuzz_convert.cpp)
  target_link_libraries(fuzz_convert PRIVATE zemu_core)
  target_compile_options(fuzz_convert PRIVATE ${ZEMU_FUZZ_FLAGS})
  target_link_options(fuzz_convert PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(fuzz_convert PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
