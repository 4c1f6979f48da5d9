# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the -posix thread model).
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (mingwTriple x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${mingwTriple}-gcc-posix)
set (CMAKE_CXX_COMPILER ${mingwTriple}-g++-posix)
set (CMAKE_RC_COMPILER ${mingwTriple}-windres)

# Libraries and headers come only from the MinGW root and the cross-built dependencies;
# programs (juceaide, gzip) from the host. Wine runs the cross-built tests.
set (CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
set (CMAKE_FIND_ROOT_PATH /usr/${mingwTriple})

if (QUILLORY_WINDOWS_DEPS)
    list (APPEND CMAKE_FIND_ROOT_PATH ${QUILLORY_WINDOWS_DEPS})
endif()

list (APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLORY_WINDOWS_DEPS)
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
