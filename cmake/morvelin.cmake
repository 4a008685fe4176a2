# morvelin_library(NAME DIR [DEPS ...]): one static library from every .cpp below DIR.
# Globbing keeps new files from touching shared build files; CONFIGURE_DEPENDS re-globs on build.
function(morvelin_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    morvelin_precompile(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# morvelin_test_suite(NAME DIR DEPS...): one GoogleTest program from every .cpp below DIR.
function(morvelin_test_suite name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  # Each program keeps its cache files in a folder of its own, never the user's.
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/test_support/isolated_cache_home.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Test files are compiled one by one: their file-local helpers share names across files.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  # What the tests exercise is the product code, built as the build type says; unoptimised
  # test files build in two thirds of the time (and the sanitizers still check every line).
  target_compile_options(${name} PRIVATE -O0)
  if(MORVELIN_FUZZ)
    # No fuzz target links test code, so it needs no coverage counters.
    target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  morvelin_precompile(${name} <gtest/gtest.h>)
  target_compile_definitions(${name} PRIVATE
    MORVELIN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    MORVELIN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(MORVELIN_TEST_SHARDS GREATER 0)
    # Each program runs in a few processes, each taking every Nth test: starting a process
    # under the sanitizers costs more than most tests do.
    math(EXPR last "${MORVELIN_TEST_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}.shard${index} COMMAND ${name})
      set_tests_properties(${name}.shard${index} PROPERTIES ENVIRONMENT
        "MORVELIN_HEADLESS=1;GTEST_TOTAL_SHARDS=${MORVELIN_TEST_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "MORVELIN_HEADLESS=1")
  endif()
endfunction()

# morvelin_precompile(TARGET [HEADERS...]): the standard headers nearly every file includes,
# parsed once per target instead of once per file; they make up most of what each file parses.
# Only system headers go in, so the project's own headers keep their warnings. GCC 12 at -O3 sees
# false string overflows through its precompiled headers, so only clang's builds use them.
function(morvelin_precompile target)
  if(NOT MORVELIN_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <list>
    <map> <memory> <optional> <set> <span> <string> <string_view> <unordered_map> <utility> <vector>
    ${ARGN})
endfunction()
