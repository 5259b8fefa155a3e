# Cross build for 64-bit Windows with Debian's mingw-w64 (GCC, posix thread model) and Wine
# to run what it builds. Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SEATRUSH_MINGW_PREFIX x86_64-w64-mingw32)
# The -posix compilers: the default win32 thread model has no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${SEATRUSH_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SEATRUSH_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SEATRUSH_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SEATRUSH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained programs: no libgcc, libstdc++ or winpthread DLLs to ship or to find under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and try_run start the Windows programs through Wine.
find_program(SEATRUSH_WINE wine)
if(SEATRUSH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SEATRUSH_WINE})
endif()
