# 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads compilers, which std::thread needs).
# /root/.cache/tovarmesk-win/deps-qt6.4.2-glib2.74.6-gmime3.2.13-curl7.88.1-poppler22.12.0-1 is the folder of the Windows libraries (scripts/windows/build-deps.sh fills it in).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "/root/.cache/tovarmesk-win/deps-qt6.4.2-glib2.74.6-gmime3.2.13-curl7.88.1-poppler22.12.0-1")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
