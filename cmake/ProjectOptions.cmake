# Per-target build settings shared by every target of the project.
#
# The engine's results are reproducible to the bit, so nothing here may let the
# compiler reorder or fuse floating-point operations: no -ffast-math, and
# contraction is switched off explicitly.

option(BASISVIEW_SANITIZE "Build project targets with address and undefined-behaviour sanitizers" OFF)
option(BASISVIEW_TSAN "Build project targets with the thread sanitizer" OFF)
option(BASISVIEW_BUILD_FUZZ "Build the libFuzzer targets in tests/fuzz (needs clang)" OFF)

# basisview_target_options(<target> [NO_FUZZ_COVERAGE] [FUZZER_MAIN])
# In a fuzz build every target reports coverage to libFuzzer, unless it is
# marked NO_FUZZ_COVERAGE: the reference model's loops are the same for
# every input, so their hooks would only slow each run down. FUZZER_MAIN
# marks an executable whose main() comes from libFuzzer.
function(basisview_target_options target)
  cmake_parse_arguments(ARG "NO_FUZZ_COVERAGE;FUZZER_MAIN" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -ffp-contract=off)
  if(BASISVIEW_BUILD_FUZZ AND NOT ARG_NO_FUZZ_COVERAGE)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(BASISVIEW_BUILD_FUZZ AND ARG_FUZZER_MAIN)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  endif()
  if(BASISVIEW_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(BASISVIEW_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
endfunction()

# How much longer than in a plain build the tests may take: the presets of
# the sanitizers, the portable arithmetic and the emulated ARM build raise it.
set(BASISVIEW_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor on every test's timeout")

# A GoogleTest executable registered test by test with CTest.
#   basisview_add_gtest(<name> SOURCES <files...> LIBS <targets...> [ENVIRONMENT <VAR=value...>]
#                       [LABEL unit|widget] [TIMEOUT <seconds>])
# TIMEOUT (default 120) bounds each of its tests in a plain build, times
# BASISVIEW_TEST_TIMEOUT_SCALE: enough for the slowest on a loaded machine
# with two cores, and short enough that a test that hangs fails within
# minutes instead of CTest's default of 25.
# LABEL is the CTest label of every test in it (README, "Test labels"):
# `unit` (the default) for plain code, `widget` for tests that build widgets.
function(basisview_add_gtest name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  math(EXPR timeout "${ARG_TIMEOUT} * ${BASISVIEW_TEST_TIMEOUT_SCALE}")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  basisview_target_options(${name})
  # A cross build's tests run under its emulator, and know it: a child they
  # start runs through it too (tests/support/capped_child.h, tests/basisdump).
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    target_compile_definitions(${name} PRIVATE BASISVIEW_TEST_EMULATOR="${CMAKE_CROSSCOMPILING_EMULATOR}")
  endif()
  set(properties LABELS ${ARG_LABEL} TIMEOUT ${timeout})
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()
