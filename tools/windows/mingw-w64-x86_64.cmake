# Cross-builds for Windows x86-64 with Debian's mingw-w64. The posix thread variant: the
# win32 one has no std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests of the build run under Wine, in the build's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wine-prefix")
# Every link goes through LLVM's linker (see lld/collect2).
set(questry_linker "-B${CMAKE_CURRENT_LIST_DIR}/lld/")
# One executable that starts anywhere: no mingw runtime DLLs beside it. In C++23 mode g++ 12
# defines std::type_info::operator== inline and its static libstdc++ defines it too; the two
# are the same function, so either copy will do.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--allow-multiple-definition ${questry_linker}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${questry_linker}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${questry_linker}")
