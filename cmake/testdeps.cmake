# What the tests need beyond the build: Debian packages that scripts/install-deps test installs
# (make test runs it first). A tree configured without one of them still configures; the tests
# that need it are not run, and one line names the package to install. Also each test folder's
# defaults: its label, and how a skip reaches ctest.
include_guard(GLOBAL)

# The labels a test may carry, one each: `ctest -L unit` runs the quick ones.
set(SEATRUSH_TEST_LABELS unit player window wine e2e package)

# A skip reaches ctest as a skip, never as a pass, and never hides a failure: a script or a
# GoogleTest program (tests/common/gtest_main.cpp) ends with 77; a Qt Test program says so in
# its totals, which only read "0 failed" when nothing failed. A test that runs one test of the
# mingw build through that build's own ctest takes SEATRUSH_TEST_SKIP_NESTED instead: what
# that ctest printed for its one test.
set(SEATRUSH_TEST_SKIP_CODE 77)

# The PROCESSORS of a test that builds with every core (make -j nproc): ctest -j then runs it
# with nothing beside it, so that no bounded test shares the machine with a compiler.
include(ProcessorCount)
ProcessorCount(SEATRUSH_TEST_ALL_PROCESSORS)
if(SEATRUSH_TEST_ALL_PROCESSORS EQUAL 0)
  set(SEATRUSH_TEST_ALL_PROCESSORS 2)
endif()
set(SEATRUSH_TEST_SKIP_OUTPUT "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped")
set(SEATRUSH_TEST_SKIP_NESTED "\\*\\*\\*Skipped " "\\*\\*\\*Not Run \\(Disabled\\)")

# seatrush_test_folder(LABEL <label>): called at the top of a test folder. At the folder's end
# (also after an early return()), every test there without a label gets <label>, and every test
# the skip rules above. A label outside SEATRUSH_TEST_LABELS stops the configuration.
function(seatrush_test_folder)
  cmake_parse_arguments(arg "" "LABEL" "" ${ARGN})
  if(NOT arg_LABEL IN_LIST SEATRUSH_TEST_LABELS)
    message(FATAL_ERROR "seatrush_test_folder: LABEL must be one of ${SEATRUSH_TEST_LABELS}")
  endif()
  set_directory_properties(PROPERTIES SEATRUSH_TEST_LABEL ${arg_LABEL})
  cmake_language(DEFER CALL seatrush_finish_test_folder)
endfunction()

# seatrush_desktop_tests(<test>...): tests that judge what a screen shows at the pace of real
# ticks (an X server or a compositor of their own, the program on it): one at a time, so that
# none samples its screen on cores another one keeps busy. The rest run beside them.
function(seatrush_desktop_tests)
  foreach(test IN LISTS ARGN)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK desktop)
  endforeach()
endfunction()

function(seatrush_finish_test_folder)
  get_directory_property(label SEATRUSH_TEST_LABEL)
  get_directory_property(tests TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    if(NOT labels)
      set(labels ${label})
      set_tests_properties(${test} PROPERTIES LABELS ${label})
    endif()
    list(LENGTH labels count)
    if(NOT count EQUAL 1 OR NOT labels IN_LIST SEATRUSH_TEST_LABELS)
      message(FATAL_ERROR "test ${test}: labels '${labels}'; one of ${SEATRUSH_TEST_LABELS}")
    endif()
    get_test_property(${test} SKIP_RETURN_CODE code)
    if(NOT code)
      set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE ${SEATRUSH_TEST_SKIP_CODE})
    endif()
    get_test_property(${test} SKIP_REGULAR_EXPRESSION skip)
    if(NOT skip)
      set_tests_properties(${test} PROPERTIES SKIP_REGULAR_EXPRESSION "${SEATRUSH_TEST_SKIP_OUTPUT}")
    endif()
  endforeach()
endfunction()

# seatrush_test_package(<var> <package> [PROGRAMS <name>...] [FILES <path>...])
# Sets <var> to whether the package's programs and files are all there. When they are not, says
# so once per package.
function(seatrush_test_package var package)
  cmake_parse_arguments(arg "" "" "PROGRAMS;FILES" ${ARGN})
  set(found TRUE)
  foreach(program IN LISTS arg_PROGRAMS)
    string(MAKE_C_IDENTIFIER "SEATRUSH_PROGRAM_${program}" cache_var)
    find_program(${cache_var} ${program})
    mark_as_advanced(${cache_var})
    if(NOT ${cache_var})
      set(found FALSE)
    endif()
  endforeach()
  foreach(file IN LISTS arg_FILES)
    if(NOT EXISTS ${file})
      set(found FALSE)
    endif()
  endforeach()
  if(NOT found)
    set_property(GLOBAL PROPERTY SEATRUSH_MISSING_FOR_${var} ${package})
    get_property(told GLOBAL PROPERTY SEATRUSH_TOLD_MISSING)
    if(NOT package IN_LIST told)
      set_property(GLOBAL APPEND PROPERTY SEATRUSH_TOLD_MISSING ${package})
      message(STATUS "Tests skipped: the Debian package ${package} is missing "
                     "(scripts/install-deps test installs it)")
    endif()
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# seatrush_skip_tests_unless(<var> [MATCHING <regex>]): called at the end of a test folder.
# Unless <var> is true, the folder's tests (those whose names match) are listed but not run
# (ctest says "Disabled").
function(seatrush_skip_tests_unless var)
  cmake_parse_arguments(arg "" "MATCHING" "" ${ARGN})
  if(${var})
    return()
  endif()
  get_directory_property(tests TESTS)
  if(arg_MATCHING)
    list(FILTER tests INCLUDE REGEX "${arg_MATCHING}")
  endif()
  if(tests)
    set_tests_properties(${tests} PROPERTIES DISABLED TRUE)
    # For the run's own summary (tests/suite): which package each test waits for.
    get_property(package GLOBAL PROPERTY SEATRUSH_MISSING_FOR_${var})
    if(NOT package)
      set(package "a package named above by CMake")
    endif()
    foreach(test IN LISTS tests)
      file(APPEND ${CMAKE_BINARY_DIR}/tests/disabled-tests.txt "${test} ${package}\n")
    endforeach()
  endif()
endfunction()

# The packages more than one folder asks for.
macro(seatrush_find_test_packages)
  seatrush_test_package(SEATRUSH_HAVE_AUDACIOUS audacious PROGRAMS audacious audtool)
  seatrush_test_package(SEATRUSH_HAVE_MINGW g++-mingw-w64-x86-64
                        PROGRAMS x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres)
  seatrush_test_package(SEATRUSH_HAVE_WINE wine64 PROGRAMS wine)
  seatrush_test_package(SEATRUSH_HAVE_GOOGLETEST googletest FILES /usr/src/googletest/CMakeLists.txt)
  # The Windows tests: a cross build with GoogleTest, run under Wine.
  if(SEATRUSH_HAVE_MINGW AND SEATRUSH_HAVE_WINE AND SEATRUSH_HAVE_GOOGLETEST)
    set(SEATRUSH_HAVE_WINDOWS_TESTS TRUE)
  else()
    set(SEATRUSH_HAVE_WINDOWS_TESTS FALSE)
    foreach(need MINGW WINE GOOGLETEST)
      get_property(package GLOBAL PROPERTY SEATRUSH_MISSING_FOR_SEATRUSH_HAVE_${need})
      set_property(GLOBAL APPEND PROPERTY SEATRUSH_MISSING_FOR_SEATRUSH_HAVE_WINDOWS_TESTS ${package})
    endforeach()
  endif()
endmacro()
