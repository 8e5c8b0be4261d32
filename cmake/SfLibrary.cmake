# Each area is one static library of every source below its folder, so adding a
# file to a subsystem folder needs no change here. EXCLUDE names subfolders that
# form a library of their own; LIBS are the libraries the area really calls, so a
# call the wrong way fails to link in the lower library's tests.
function(sf_glob_sources out)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;PATTERNS" ${ARGN})
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${ARG_PATTERNS})
  foreach(_dir ${ARG_EXCLUDE})
    list(FILTER _found EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/")
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

function(sf_area_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  sf_glob_sources(_sources EXCLUDE ${ARG_EXCLUDE} PATTERNS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    # An area whose first sources are still to come is a header-only library.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  sf_glob_sources(_headers EXCLUDE ${ARG_EXCLUDE} PATTERNS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${_sources} ${_headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# One test executable per library, of every test source below the folder. Test
# helpers are included by their path from the root: "tests/...".
# DISPLAY_CASES is a gtest filter of the cases that need a real display: they carry the
# ctest label xvfb, which CI runs under a virtual X server, and the other cases leave them out.
function(sf_area_tests name)
  cmake_parse_arguments(ARG "" "DISPLAY_CASES" "LIBS;EXCLUDE" ${ARGN})
  sf_glob_sources(_sources EXCLUDE ${ARG_EXCLUDE}
                  PATTERNS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Each test file would parse the test framework and the standard headers anew, which
  # is most of its compile time; the suite parses them once. Only with clang: gcc 12 at
  # -O3 gives a false array-bounds warning in a test when the headers come precompiled.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <algorithm>
                              <filesystem> <functional> <map> <memory> <string> <vector>)
  endif()
  target_compile_definitions(${name} PRIVATE
    SF_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    SF_TEST_TOOLS_DIR="${PROJECT_SOURCE_DIR}/tests/tools")
  # Tests are listed when ctest runs, so builds that run the suites whole skip it.
  if(ARG_DISPLAY_CASES)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         TEST_FILTER "-${ARG_DISPLAY_CASES}" PROPERTIES TIMEOUT 300)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         TEST_FILTER "${ARG_DISPLAY_CASES}" PROPERTIES TIMEOUT 300 LABELS xvfb)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 300)
  endif()
endfunction()
