# libFuzzer targets, built with clang in a build folder of their own:
#
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZAVRIN_FUZZ=ON
#
# Everything is compiled with coverage for libFuzzer and the address and
# undefined-behaviour sanitizers (the arena then poisons what it has not
# handed out); each *_fuzz.cpp becomes one fuzzer. tools/run-fuzz.sh builds
# and runs them.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZAVRIN_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined -g)
add_link_options(-fsanitize=address,undefined)

file(GLOB ZAVRIN_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(source ${ZAVRIN_FUZZ_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE zavrin_screen zavrin_batch)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(${name} zavrin_help)
endforeach()
