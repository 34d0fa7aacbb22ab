# libFuzzer targets, included at the end of the top-level project by
# fuzz/hook.cmake. Built only by scripts/fuzz.sh, which configures its own
# clang build folder and instruments every library with
# -fsanitize=fuzzer-no-link,address,undefined.

set(FUZZ_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)

function(stallwise_fuzz_target name)
  add_executable(${name}_fuzz ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/targets/${name}_fuzz.cpp)
  target_compile_options(${name}_fuzz PRIVATE ${FUZZ_WARNINGS})
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name}_fuzz PRIVATE ${ARGN})
endfunction()

stallwise_fuzz_target(bridge_message stallwise_lib)
stallwise_fuzz_target(cache_document stallwise_lib)
stallwise_fuzz_target(cloud_checks stallwise_lib)
stallwise_fuzz_target(devcloud_routes devcloud_lib)
