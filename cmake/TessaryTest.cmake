include(GoogleTest)

# tessary_test_paths(<target>)
# Lets a test binary include the shared helpers of tests/ and find the
# build's resource folder and the source tree without any environment
# (tests/common/TestPaths.h; TESSARY_RESOURCES and TESSARY_SOURCE_DIR, when
# set, still win).
function(tessary_test_paths target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TESSARY_RESOURCE_DIR="${TESSARY_RESOURCE_DIR}"
    TESSARY_SOURCE_TREE="${PROJECT_SOURCE_DIR}")
endfunction()

# tessary_add_test(NAME <name> LABEL <unit|e2e|bench|fuzz> SOURCES ... LIBS ...)
# Builds one GoogleTest binary and registers each of its tests with CTest,
# labelled and with a timeout.
function(tessary_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  tessary_test_paths(${T_NAME})
  gtest_discover_tests(${T_NAME}
    # One value per property: gtest_discover_tests splits a ';' list into
    # separate arguments, which would drop all but the first variable.
    PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
               ENVIRONMENT "TESSARY_RESOURCES=${TESSARY_RESOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "TESSARY_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# tessary_add_benchmark(NAME <name> SOURCES ... LIBS ...)
# Benchmarks are built with everything else but never run by ctest.
function(tessary_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# tessary_add_subdirectories(): adds every folder below the current one that
# has a CMakeLists.txt, in name order (tests, benchmarks, tools, fuzz
# targets: one folder per area).
function(tessary_add_subdirectories)
  file(GLOB _dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _dirs)
  foreach(dir ${_dirs})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
