# What the tests need beyond the build: Debian packages that scripts/install-deps test installs
# (make test runs it first). A tree configured without one of them still configures; the tests
# that need it are not run, and one line names the package to install.
include_guard(GLOBAL)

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
  endif()
endmacro()
