# Cross-building for 64-bit Windows with Debian's mingw-w64 (see
# scripts/build-windows). The -posix compilers: the -win32 ones have no
# std::mutex. Everything is linked statically, so the .exe imports only the
# system's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DRELVANO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DRELVANO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DRELVANO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${DRELVANO_MINGW}-windres)

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${DRELVANO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)

# Test programs run under Wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
