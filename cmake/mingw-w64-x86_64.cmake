# Cross build for Windows with mingw-w64 (posix threads: the win32 flavour has no std::mutex).
# Programs and modules (kavro_player.exe, kavro_thumbs.dll, the tests) are linked statically so they
# run under Wine and on Windows without the mingw runtime DLLs beside them: a start that hands over
# loads none, and Explorer loads the thumbnail provider alone. The application library shares the
# runtime DLLs with Qt and libmpv (they are in the program folder).
#
# KAVRO_WINDOWS_SDK (the folder scripts/windows-sdk builds) adds Qt, libmpv and the rest: the whole
# program is then built, Qt's host tools being Debian's of the same version.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KAVRO_WINDOWS_SDK)
if(KAVRO_WINDOWS_SDK)
    list(PREPEND CMAKE_FIND_ROOT_PATH ${KAVRO_WINDOWS_SDK})
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
    # pkg-config (libmpv) reads the SDK's .pc files only, never the host's.
    set(ENV{PKG_CONFIG_LIBDIR} ${KAVRO_WINDOWS_SDK}/lib/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
find_program(KAVRO_WINE_EMULATOR NAMES wine wine64)
if(KAVRO_WINE_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KAVRO_WINE_EMULATOR})
endif()
