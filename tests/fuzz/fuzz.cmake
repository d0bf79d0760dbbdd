# Fuzz targets: tests/fuzz/fuzz_<name>.cpp, each defining LLVMFuzzerTestOneInput.
#
# In the main build every target becomes a replay program (g++, address and undefined-behaviour
# sanitizers) that ctest runs over the committed corpus tests/fuzz/corpus/<name>/. The libFuzzer
# programs need clang: they are built by a second configuration of this tree in build/fuzz
# (KT58_FUZZ_BUILD), and ctest runs each for a few seconds; `make fuzz` runs them for longer.
file(GLOB KT58_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
set(KT58_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)

if(KT58_FUZZ_BUILD)
  # The whole library instrumented for coverage; each target linked with libFuzzer's main.
  set(KT58_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  kt58_library(kt58_core_fuzz COMPILE_OPTIONS -Werror ${KT58_FUZZ_FLAGS} -fsanitize=fuzzer-no-link)
  foreach(target ${KT58_FUZZ_TARGETS})
    get_filename_component(name ${target} NAME_WE)
    add_executable(${name} ${target})
    target_compile_options(${name} PRIVATE ${KT58_WARNINGS} -Werror ${KT58_FUZZ_FLAGS} -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE ${KT58_FUZZ_FLAGS} -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE kt58_core_fuzz)
  endforeach()
  return()
endif()

foreach(target ${KT58_FUZZ_TARGETS})
  get_filename_component(name ${target} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" short ${name})
  add_executable(${name}_replay ${target} ${KT58_FUZZ_DIR}/replay_main.cpp)
  target_compile_options(${name}_replay PRIVATE ${KT58_WARNINGS} -Werror ${KT58_SANITIZE})
  target_link_libraries(${name}_replay PRIVATE kt58_core_test)
  add_test(NAME fuzz.replay.${short} COMMAND ${name}_replay ${KT58_FUZZ_DIR}/corpus/${short})
endforeach()

# fuzz.sh itself: a target's temporary files stay within the run, whatever way it ends.
add_test(NAME fuzz.script COMMAND ${KT58_FUZZ_DIR}/fuzz_sh_test.sh)

option(KT58_LIBFUZZER "Build the libFuzzer programs with clang (needs clang and its runtime)" ON)
find_program(KT58_CLANGXX NAMES clang++-14 clang++)
if(KT58_LIBFUZZER AND KT58_CLANGXX)
  include(ExternalProject)
  ExternalProject_Add(kt58_fuzzers
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${KT58_CLANGXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
               -DKT58_FUZZ_BUILD=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=OFF
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  foreach(target ${KT58_FUZZ_TARGETS})
    get_filename_component(name ${target} NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" short ${name})
    add_test(NAME fuzz.run.${short}
      COMMAND ${KT58_FUZZ_DIR}/fuzz.sh one ${CMAKE_BINARY_DIR}/fuzz/${name} ${short} 2)
    set_tests_properties(fuzz.run.${short} PROPERTIES TIMEOUT 60)
  endforeach()
elseif(KT58_LIBFUZZER)
  message(WARNING "clang++ not found: the libFuzzer programs are not built (sudo apt-get install clang-14 libclang-rt-14-dev)")
endif()
