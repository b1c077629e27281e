# Cross-builds the core and the batch mode for 64-bit Windows with Debian's
# MinGW-w64. The posix-thread compilers are named directly, so that
# std::thread and friends work and the system's default alternative stays
# as it is. Everything is linked statically: the executables run without
# the MinGW runtime beside them.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#         -DKALVORNA_BUILD_APP=OFF -DCMAKE_PREFIX_PATH=<static ERFA, libxml2, GoogleTest>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KALVORNA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KALVORNA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KALVORNA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KALVORNA_MINGW_TRIPLE}-windres)

# Libraries come from the MinGW tree and from the prefix of the static
# libraries built for Windows: CMAKE_PREFIX_PATH, searched first, and
# pkg-config pointed at it by PKG_CONFIG_LIBDIR. pkg-config names them by
# absolute path, which the root path would move under the MinGW tree, so
# paths outside it count as well.
set(CMAKE_FIND_ROOT_PATH /usr/${KALVORNA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(BUILD_SHARED_LIBS OFF)

# Tests and tools built here run under Wine.
# Debian's wine64 package has no "wine" on the path.
find_program(KALVORNA_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT KALVORNA_WINE)
  find_program(KALVORNA_WINE NAMES wine wine64)
endif()
if(KALVORNA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KALVORNA_WINE})
endif()
