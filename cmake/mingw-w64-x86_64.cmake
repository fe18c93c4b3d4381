# Cross-build for 64-bit Windows with Debian's mingw-w64 (POSIX threads model).
#
#   tools/windows-deps build/windows-deps
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build/windows && ctest --test-dir build/windows
#
# WINDOWS_DEPS_PREFIX: where tools/windows-deps installed the third-party
#   libraries; defaults to windows-deps beside the build folder, so
#   build/windows finds build/windows-deps.
# Programs run (ctest, test discovery) under Wine through tools/wine-run, in
# the Wine prefix <build folder>/wineprefix, which it creates on first use.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# libgcc, libstdc++ and winpthread linked in, so only system DLLs are needed.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

if(NOT WINDOWS_DEPS_PREFIX)
  get_filename_component(WINDOWS_DEPS_PREFIX "${CMAKE_BINARY_DIR}/../windows-deps" ABSOLUTE)
endif()
set(WINDOWS_DEPS_PREFIX "${WINDOWS_DEPS_PREFIX}" CACHE PATH
    "Prefix of the Windows third-party libraries built by tools/windows-deps")
# try_compile projects read this file again from a folder of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WINDOWS_DEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH "${WINDOWS_DEPS_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

get_filename_component(_ardel_source_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_ardel_source_root}/tools/wine-run;${CMAKE_BINARY_DIR}/wineprefix")
