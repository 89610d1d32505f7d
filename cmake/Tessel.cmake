# Each subsystem folder is one library whose sources are found by globbing, so adding a file
# never means editing a list. Tests sit beside the code as *_test.cpp and form one test
# executable per folder.
set(TESSEL_SOURCE_DIR ${CMAKE_SOURCE_DIR})
# Stands in for the sources of a library that has none yet (a fresh build folder needs it too).
if(NOT EXISTS ${CMAKE_BINARY_DIR}/tessel_empty.cpp)
  file(WRITE ${CMAKE_BINARY_DIR}/tessel_empty.cpp "")
endif()

function(tessel_sources out dir)
  file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER all EXCLUDE REGEX "_test\\.cpp$")
  if(NOT all)
    # A room that has no code yet still forms its library.
    set(all ${CMAKE_BINARY_DIR}/tessel_empty.cpp)
  endif()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(tessel_tests name dir)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(NOT tests OR NOT TESSEL_TESTS)
    return()
  endif()
  add_executable(${name}_tests ${tests})
  target_link_libraries(${name}_tests PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE TESSEL_SOURCE_DIR="${TESSEL_SOURCE_DIR}")
  # GoogleTest's headers dominate a test file's compile time; build them once per executable.
  target_precompile_headers(${name}_tests PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  if(TESSEL_SANITIZE)
    target_sources(${name}_tests PRIVATE ${TESSEL_SOURCE_DIR}/cmake/sanitizer_defaults.cpp)
  endif()
  # Only one variable: the test discovery splits a list of them.
  gtest_discover_tests(${name}_tests
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TESSEL_ASSETS=${TESSEL_SOURCE_DIR}/assets")
endfunction()
