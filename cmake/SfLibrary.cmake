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

# The standard headers nearly every source of the project includes, precompiled once a target
# wherever a target precompiles its headers.
set(SF_STD_PCH_HEADERS <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory>
    <mutex> <string> <vector>)
# The Qt headers that the application's sources reach most (the widgets, the QML host, the
# painter): about 150,000 lines that every application file would otherwise parse anew.
set(SF_QT_PCH_HEADERS <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QVariant>
    <QtCore/QTimer> <QtCore/QThread> <QtCore/QMutex> <QtCore/QFile> <QtCore/QFileInfo>
    <QtCore/QDir> <QtCore/QUrl> <QtCore/QDebug> <QtCore/QSharedPointer> <QtGui/QPainter>
    <QtGui/QImage> <QtGui/QMouseEvent> <QtGui/QUndoStack> <QtGui/QAction> <QtWidgets/QWidget>
    <QtWidgets/QDialog> <QtWidgets/QPushButton> <QtWidgets/QComboBox> <QtWidgets/QApplication>
    <QtQml/QQmlContext> <QtQuick/QQuickItem> <QtQuickWidgets/QQuickWidget>)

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
  # An area's sources compile sixteen to a batch, in a quarter less time than eight: their
  # private names must differ across the area, and a clash fails the build at once.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# The sanitizer tree is there to check the libraries' work, which runs optimised: the suites'
# own code builds unoptimised, in about a third of the time, and without the fuzzer's coverage,
# which only the fuzz targets read. Under gcc the suites build at -Og, which still runs the
# flow analysis its warnings need (-O0 would silence them) in a fifth less time than -O1.
function(sf_test_code_options target)
  if(SF_SANITIZE OR SF_BUILD_FUZZERS)
    target_compile_options(${target} PRIVATE -O0)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Og)
  endif()
  if(SF_BUILD_FUZZERS)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# What every suite's own code compiles with: the entry, the test framework, the root for
# "tests/..." includes, the options and the definitions.
function(sf_test_compile_settings target)
  target_link_libraries(${target} PRIVATE sf_test_main GTest::gmock)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  sf_test_code_options(${target})
  target_compile_definitions(${target} PRIVATE
    SF_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    SF_TEST_TOOLS_DIR="${PROJECT_SOURCE_DIR}/tests/tools")
endfunction()

# The headers every suite precompiles; suites of Qt code add the Qt headers most of their files
# reach.
set(SF_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> <filesystem> ${SF_STD_PCH_HEADERS})

# A target whose only work is the precompiled parse of those headers, compiled as a suite of no
# Qt code is, for the suites that share it: a target of its own, so that building one of them
# builds no other suite.
function(sf_shared_test_headers name)
  set(_source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${_source} CONTENT "// This target's work is its precompiled headers.\n")
  add_library(${name} OBJECT ${_source})
  sf_test_compile_settings(${name})
  target_precompile_headers(${name} PRIVATE ${SF_TEST_PCH_HEADERS})
endfunction()

# One test executable per library, of every test source below the folder (or below the
# subfolders FOLDERS names, where an area's suite is split). Test helpers are included by
# their path from the root: "tests/...".
# DISPLAY_CASES is a gtest filter of the cases that need a real display: they carry the
# ctest label xvfb, which CI runs under a virtual X server, and the other cases leave them out.
function(sf_area_tests name)
  cmake_parse_arguments(ARG "" "DISPLAY_CASES;PRECOMPILED_BY" "LIBS;EXCLUDE;FOLDERS;PRECOMPILE"
                        ${ARGN})
  set(_patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_FOLDERS)
    set(_patterns)
    foreach(_folder ${ARG_FOLDERS})
      list(APPEND _patterns ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*.cpp
           ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/*.h)
    endforeach()
  endif()
  sf_glob_sources(_sources EXCLUDE ${ARG_EXCLUDE} PATTERNS ${_patterns})
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  # Sixteen test sources to a batch, as in the libraries: a file's private names must differ
  # from those of every other file of its suite.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 16)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  sf_test_compile_settings(${name})
  # Each test file would parse the test framework and the standard headers anew, which
  # is most of its compile time; the suite parses them once, with the Qt headers PRECOMPILE
  # adds. A suite PRECOMPILED_BY the shared parse (sf_shared_test_headers) takes it instead of
  # making its own. That holds only while the suite compiles exactly as the shared target does:
  # the compilers refuse some differences (another value of a definition, another language
  # standard, the position-independent code of a suite linking Qt) and take others without a
  # word, an added definition or another optimisation level among them. A suite that needs
  # options of its own makes its own parse.
  if(ARG_PRECOMPILED_BY)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PRECOMPILED_BY})
  else()
    target_precompile_headers(${name} PRIVATE ${SF_TEST_PCH_HEADERS} ${ARG_PRECOMPILE})
  endif()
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
