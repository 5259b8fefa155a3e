# GoogleTest built from Debian's sources, once per build tree, for the test programs that run
# without Qt (natively and, in the mingw build, under Wine). include() it, then build on
# seatrush_gtest_main only where SEATRUSH_HAVE_GOOGLETEST is true: without the sources (the
# googletest package) the tests that need it are skipped.
include(${CMAKE_CURRENT_LIST_DIR}/testdeps.cmake)
set(SEATRUSH_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build with")
seatrush_test_package(SEATRUSH_HAVE_GOOGLETEST googletest
                      FILES ${SEATRUSH_GOOGLETEST_SOURCE}/CMakeLists.txt)
if(SEATRUSH_HAVE_GOOGLETEST AND NOT TARGET GTest::gtest_main)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SEATRUSH_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
if(SEATRUSH_HAVE_GOOGLETEST AND NOT TARGET seatrush_gtest_main)
  # GoogleTest's main, but a run with a skip and no failure ends with the skip code.
  add_library(seatrush_gtest_main STATIC ${PROJECT_SOURCE_DIR}/tests/common/gtest_main.cpp)
  target_link_libraries(seatrush_gtest_main PUBLIC GTest::gtest)
  set_target_properties(seatrush_gtest_main PROPERTIES AUTOMOC OFF)
endif()
