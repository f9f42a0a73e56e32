# Helpers shared by every folder of the suite.
#
#   suite_library(NAME name SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
#       A static library of one folder; the repository root is on its include path, so headers
#       are included as "platform/base/window.h", "runtime/list2p.h", ...
#   suite_tests(NAME name SOURCES ... [DEPS ...] [ENV VAR=VALUE ...] [ISOLATED suite ...])
#       A GoogleTest executable; CTest runs each of its test suites as one process (no display
#       needed), and each case of an ISOLATED suite in a process of its own.
#   suite_program(NAME name SOURCES ... [DEPS ...])
#       A program of the suite, written to the build's bin/ folder (a benchmark, "*_bench", only
#       on request: see SUITE_BENCH below).

set(SUITE_WARNINGS -Wall -Wextra)
# The item pools give room back through the sized `operator delete(room, bytes)`; clang before 17
# leaves sized deallocation off, so the fuzz build (clang) would not compile without it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

function(suite_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${A_NAME} STATIC ${A_SOURCES})
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${A_NAME} PRIVATE ${SUITE_WARNINGS})
  if(A_PUBLIC_DEPS)
    target_link_libraries(${A_NAME} PUBLIC ${A_PUBLIC_DEPS})
  endif()
  if(A_DEPS)
    target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
  endif()
endfunction()

# The one target whose precompiled test-framework headers every test executable reuses. It is a
# program like the test executables, so that it is compiled with the same flags (position-independent
# executable code, the sanitizers, the framework's own definitions): the compiler refuses a
# precompiled header built with other flags. The folder-specific definitions of the test files
# (fixture and build paths) do not reach the framework's headers, so they do not matter to it. The
# header also declares the functions those definitions call (testsupport/paths.h).
function(suite_test_pch)
  if(TARGET suite_test_pch)
    return()
  endif()
  add_executable(suite_test_pch EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/testpch.cpp)
  target_include_directories(suite_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(suite_test_pch PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(suite_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(suite_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <testsupport/paths.h>)
endfunction()

# suite_test_paths(target NAME path [NAME path ...]): NAME, in the target's files, gives the path (a
# const char*, as a literal did), a folder or file below the checkout or the build folder, without the
# absolute path in the compile command: NAME is defined as a call of testsupport/paths.h with the path
# relative to the build folder or the checkout. The compiler cache rewrites absolute paths in include
# and file arguments, not inside definitions, so one absolute definition made every file of a test
# executable compile again in each new clone (CI's).
function(suite_test_paths target)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    foreach(base IN ITEMS build source)
      if(base STREQUAL "build")
        set(root "${CMAKE_BINARY_DIR}")
      else()
        set(root "${PROJECT_SOURCE_DIR}")
      endif()
      string(LENGTH "${root}/" length)
      string(SUBSTRING "${path}/" 0 ${length} head)
      if(head STREQUAL "${root}/")
        string(SUBSTRING "${path}/" ${length} -1 relative)
        string(REGEX REPLACE "/$" "" relative "${relative}")
        target_compile_definitions(${target} PRIVATE "${name}=::testsupport::${base}Path(\"${relative}\")")
        break()
      endif()
    endforeach()
    if(NOT head STREQUAL "${root}/")
      message(FATAL_ERROR "suite_test_paths: ${name} names ${path}, outside the checkout and the build folder")
    endif()
  endwhile()
endfunction()

# Test cases that drive a real screen with synthetic input (names with OnScreen or Scaled) or start a
# crowd of processes (UnderLoad) each run in a process of its own. Those on a screen run on one of
# their own (scripts/own-display.sh starts a virtual X server for each), so scripts/test.sh runs them
# side by side; those that start a crowd run one at a time after the others.
set(SUITE_SERIAL_TESTS "OnScreen|Scaled|UnderLoad")
set(SUITE_SCREEN_TESTS "OnScreen|Scaled")

function(suite_tests)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS;ENV;ISOLATED" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${A_NAME} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(TARGET testsupport)
    target_link_libraries(${A_NAME} PRIVATE testsupport)  # the shared sandbox (testsupport/sandbox.h)
  endif()
  # The test framework's headers are read once for the whole build, not once per test file: they
  # cost about a third of compiling a test file, and one precompiled copy (over 100 MB) per test
  # executable cost minutes of compiling and gigabytes of disk.
  suite_test_pch()
  target_precompile_headers(${A_NAME} REUSE_FROM suite_test_pch)
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Every test case runs in a process of its own, so a test executable starts thousands of times:
  # linked at a fixed address it has no relocations for the loader to apply (two million of them
  # made up nearly half of starting the editor's test executable).
  target_link_options(${A_NAME} PRIVATE -no-pie)
  suite_test_paths(${A_NAME}
    SUITE_TEST_FIXTURES "${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures"
    SUITE_BIN_DIR "${CMAKE_BINARY_DIR}/bin"
    SUITE_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
  # CTest runs each test suite of the executable as one process (cmake/suite-groups.cmake), listed
  # when the tests run, so that a rebuilt executable's new cases are found without configuring.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_include.cmake")
  set(groups_file "${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_groups.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(SUITE_EXE [==[$<TARGET_FILE:${A_NAME}>]==])
set(SUITE_OUT [==[${groups_file}]==])
if(NOT EXISTS \"\${SUITE_OUT}\" OR \"\${SUITE_EXE}\" IS_NEWER_THAN \"\${SUITE_OUT}\"
   OR [==[${PROJECT_SOURCE_DIR}/cmake/suite-groups.cmake]==] IS_NEWER_THAN \"\${SUITE_OUT}\")
  set(SUITE_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  set(SUITE_ENV [==[${A_ENV}]==])
  set(SUITE_TIMEOUT 120)
  set(SUITE_SERIAL_PATTERN [==[${SUITE_SERIAL_TESTS}]==])
  set(SUITE_SCREEN_PATTERN [==[${SUITE_SCREEN_TESTS}]==])
  set(SUITE_SCREEN_LAUNCHER [==[${PROJECT_SOURCE_DIR}/scripts/own-display.sh]==])
  set(SUITE_ISOLATED [==[${A_ISOLATED}]==])
  include([==[${PROJECT_SOURCE_DIR}/cmake/suite-groups.cmake]==])
endif()
if(EXISTS \"\${SUITE_OUT}\")
  include(\"\${SUITE_OUT}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Benchmarks (programs whose name ends in "_bench") are run by hand, not by the tests: they are
# built on request (`cmake --build <build> --target <name>`), or with every build when SUITE_BENCH
# is ON, and stay out of the build that the tests and CI make.
option(SUITE_BENCH "Build the benchmarks with every build" OFF)

function(suite_program)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  if(A_NAME MATCHES "_bench$" AND NOT SUITE_BENCH)
    set_target_properties(${A_NAME} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${A_NAME} PRIVATE ${SUITE_WARNINGS})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
endfunction()

# A folder whose library is every *.cpp beside this CMakeLists.txt (and in the sub-folders named
# by SOURCE_FOLDERS, which group a large library's files without being libraries of their own) and
# whose tests are every tests/*_test.cpp: several people can add files to it without touching the
# build.
#   suite_folder(NAME name [SOURCE_FOLDERS dir ...] [DEPS ...] [PUBLIC_DEPS ...] [TEST_DEPS ...]
#                [ISOLATED_TESTS suite ...])
function(suite_folder)
  cmake_parse_arguments(A "" "NAME" "SOURCE_FOLDERS;DEPS;PUBLIC_DEPS;TEST_DEPS;ISOLATED_TESTS" ${ARGN})
  file(GLOB lib_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(dir IN LISTS A_SOURCE_FOLDERS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    if(NOT dir_sources)
      message(FATAL_ERROR "suite_folder(${A_NAME}): no sources in ${dir}/")
    endif()
    list(APPEND lib_sources ${dir_sources})
  endforeach()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  if(NOT lib_sources)
    return()  # a folder whose first file is still to come
  endif()
  suite_library(NAME ${A_NAME} SOURCES ${lib_sources} DEPS ${A_DEPS} PUBLIC_DEPS ${A_PUBLIC_DEPS})
  if(test_sources)
    suite_tests(NAME ${A_NAME}_tests SOURCES ${test_sources} DEPS ${A_NAME} ${A_TEST_DEPS}
                ISOLATED ${A_ISOLATED_TESTS})
  endif()
endfunction()

# libFuzzer targets of the readers of outside files, built only with -DSUITE_FUZZ=ON and clang, in
# a build folder of their own:
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DSUITE_FUZZ=ON
#   cmake --build build/fuzz --target <name>
#   build/fuzz/bin/<name> build/fuzz/corpus-<name> <fixtures folder> -max_total_time=60
#   (libFuzzer writes new inputs into the first folder: never name the fixtures first)
#   suite_fuzz_target(NAME name SOURCE file LIBRARY library-under-test)
# Target `suite_fuzz` builds them all (scripts/test.sh does, so that a change that breaks one fails).
option(SUITE_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(SUITE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SUITE_FUZZ needs clang (libFuzzer)")
endif()
function(suite_fuzz_target)
  cmake_parse_arguments(A "" "NAME;SOURCE;LIBRARY" "" ${ARGN})
  if(NOT SUITE_FUZZ)
    return()
  endif()
  target_compile_options(${A_LIBRARY} PRIVATE -fsanitize=fuzzer-no-link)
  add_executable(${A_NAME} ${A_SOURCE})
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${A_NAME} PRIVATE ${SUITE_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBRARY})
  if(NOT TARGET suite_fuzz)
    add_custom_target(suite_fuzz)
  endif()
  add_dependencies(suite_fuzz ${A_NAME})
endfunction()
