# corvane_module(<name> <dir> [DEPS <targets>...])
#
# One static library per source folder: every .cpp below <dir> except the
# *_test.cpp files. The *_test.cpp files of the same folder form the test
# executable <name>_tests, registered with CTest. New files are picked up
# without touching any CMakeLists.
# The shared test data lies beside the repository (a clone next to shared/),
# or two levels up for a git worktree kept under a folder of worktrees.
set(CORVANE_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/../shared/testdata")
if(NOT EXISTS "${CORVANE_TESTDATA_DIR}" AND EXISTS "${PROJECT_SOURCE_DIR}/../../shared/testdata")
  set(CORVANE_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/../../shared/testdata")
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
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
