# Cross-build for 64-bit Windows with MinGW-w64 (the posix-thread compilers of
# Debian's g++-mingw-w64-x86-64-posix). Libraries for the target, such as a
# GoogleTest built with this compiler, are found through CMAKE_FIND_ROOT_PATH
# or CMAKE_PREFIX_PATH; programs of the build machine are found on its own PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HILTMARK_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${HILTMARK_MINGW_TRIPLET}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${HILTMARK_MINGW_TRIPLET}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${HILTMARK_MINGW_TRIPLET}-windres REQUIRED)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${HILTMARK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe with the compiler's runtime inside, so that it runs without
# libstdc++, libgcc or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
