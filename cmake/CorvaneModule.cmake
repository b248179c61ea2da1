# corvane_module(<name> <dir> [DEPS <targets>...])
#
# One static library per source folder: every .cpp below <dir> except the
# *_test.cpp files. The *_test.cpp files of the same folder form the test
# executable <name>_tests, registered with CTest. New files are picked up
# without touching any CMakeLists.
# The units that use Asio/Beast get no precompiled header: GCC reads a
# header's whole dump (290 MB for Asio, Beast and OpenSSL) into every unit
# that uses it, and on a machine whose cores are busy that load cost as much
# CPU as parsing the headers saved, even in the heaviest units, while the
# units that include no Asio at all paid it for nothing.
# Every test executable shares one precompiled header of GoogleTest and
# GoogleMock.
# Third-party test data kept in the repository (each set with its licence):
# the URL Standard's conformance data and the hpack-test-case stories.
set(CORVANE_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/tests/data")

# corvane_gtest_suites(<target>): one CTest test per GoogleTest suite of the
# test executable <target>, named <target>.<Suite>, listed after each build
# (cmake/gtest_suites.py). A suite's cases share one process: a process start
# under the sanitizers costs far more than most cases.
function(corvane_gtest_suites target)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND /usr/bin/python3 "${PROJECT_SOURCE_DIR}/cmake/gtest_suites.py"
            "$<TARGET_FILE:${target}>" "${target}" "${list_file}" 600
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}" "if(EXISTS \"${list_file}\")\n  include(\"${list_file}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

set(CORVANE_STD_PCH <algorithm> <array> <chrono> <cstdint> <cstring> <filesystem> <functional> <map>
                    <memory> <optional> <span> <string> <string_view> <utility> <variant> <vector>)
# corvane_pch(<name> <headers>...): an object library that only builds a
# precompiled header, for other targets to use with REUSE_FROM (same flags).
function(corvane_pch name)
  add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/cmake/pch/empty.cpp")
  target_precompile_headers(${name} PRIVATE ${CORVANE_STD_PCH} ${ARGN})
endfunction()

if(CORVANE_TESTS)
  corvane_pch(corvane_pch_gtest <gtest/gtest.h> <gmock/gmock.h>)
  target_link_libraries(corvane_pch_gtest PRIVATE GTest::gtest GTest::gmock)
  target_compile_definitions(corvane_pch_gtest PRIVATE
    CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CORVANE_TESTDATA_DIR="${CORVANE_TESTDATA_DIR}")
endif()

function(corvane_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  set(sources ${all_sources})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  set(tests ${all_sources})
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  if(CORVANE_TESTS AND tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name}_tests PRIVATE
      CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      CORVANE_TESTDATA_DIR="${CORVANE_TESTDATA_DIR}")
    target_precompile_headers(${name}_tests REUSE_FROM corvane_pch_gtest)
    corvane_gtest_suites(${name}_tests)
  endif()
endfunction()
