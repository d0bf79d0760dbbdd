# Lists the test binary's cases for ctest under short names: "Suite.Case", and for a case of a
# parameterised suite "Suite.Parameter" (gtest's own "Prefix/Suite.Case/Parameter  # GetParam()
# = ..." would make every line of the report as wide as the longest of them). Run after each
# build of the test binary:
#   cmake -DBINARY=... -DOUTPUT=... -DWORKDIR=... -DENVIRONMENT=NAME=VALUE|... -P ctest_names.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${BINARY} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BINARY} --gtest_list_tests failed: ${status}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "|" ";" environment "[==[${ENVIRONMENT}]==]")
set(script "")
set(seen "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$")
    set(case "${CMAKE_MATCH_1}")
    set(full "${suite}.${case}")
    set(short "${full}")
    if(suite MATCHES "/([^/]+)$" AND case MATCHES "/([^/]+)$")
      string(REGEX REPLACE "^.*/" "" base "${suite}")
      string(REGEX REPLACE "^.*/" "" parameter "${case}")
      set(short "${base}.${parameter}")
    endif()
    if(short IN_LIST seen)
      set(short "${full}")
    endif()
    list(APPEND seen "${short}")
    string(APPEND script
      "add_test([==[${short}]==] ${BINARY} [==[--gtest_filter=${full}]==])\n"
      "set_tests_properties([==[${short}]==] PROPERTIES WORKING_DIRECTORY ${WORKDIR}"
      " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] ENVIRONMENT ${environment})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
