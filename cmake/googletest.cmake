# GoogleTest built from Debian's sources, once per build tree, for the test programs that run
# without Qt (natively and, in the mingw build, under Wine). include() it before using
# GTest::gtest_main.
set(SEATRUSH_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build with")
if(NOT TARGET GTest::gtest_main)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SEATRUSH_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
