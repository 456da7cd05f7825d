# The Windows program folder and its installer, for the mingw-w64 cross build with the Windows SDK.
# - The install step makes the program folder: kavro_player.exe, kavro_app.dll, kavro_thumbs.dll
#   (thumbs/), then cmake/windows_program_folder.cmake adds the Qt plugins and QML modules the
#   program uses, the DLLs they all need (Qt, libmpv with FFmpeg and libass, the mingw runtime) and
#   strips everything.
# - The target kavro_installer (built with everything else) installs into ./program and packs that
#   folder into KAVRO-PLAYER-Installation.exe with NSIS (host/win/installer.nsi).
install(TARGETS kavro_player kavro_app RUNTIME DESTINATION . LIBRARY DESTINATION .)

find_program(KAVRO_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(KAVRO_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
find_program(KAVRO_QML_IMPORT_SCANNER qmlimportscanner PATHS ${QT_HOST_PATH}/lib/qt6/libexec NO_DEFAULT_PATH REQUIRED)
find_program(KAVRO_MAKENSIS makensis)
# The runtime DLLs of the compiler the program was built with (posix threads).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE kavro_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
    OUTPUT_VARIABLE kavro_winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(kavro_runtime_dir ${kavro_libstdcxx} DIRECTORY)
get_filename_component(kavro_winpthread_dir ${kavro_winpthread} DIRECTORY)

install(CODE "
    set(FOLDER \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(SDK \"${KAVRO_WINDOWS_SDK}\")
    set(QML_SOURCES \"${PROJECT_SOURCE_DIR}/app\")
    set(SCANNER \"${KAVRO_QML_IMPORT_SCANNER}\")
    set(OBJDUMP \"${KAVRO_OBJDUMP}\")
    set(STRIP \"${KAVRO_MINGW_STRIP}\")
    set(RUNTIME_DIRS \"${kavro_runtime_dir};${kavro_winpthread_dir}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/windows_program_folder.cmake\")")

if(KAVRO_MAKENSIS)
    set(kavro_folder ${CMAKE_BINARY_DIR}/program)
    set(kavro_installer ${CMAKE_BINARY_DIR}/KAVRO-PLAYER-Installation.exe)
    add_custom_command(OUTPUT ${kavro_installer}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${kavro_folder}
        COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${kavro_folder}
        COMMAND ${CMAKE_COMMAND} -DMAKENSIS=${KAVRO_MAKENSIS} -DSCRIPT=${PROJECT_SOURCE_DIR}/host/win/installer.nsi
                -DFOLDER=${kavro_folder} -DVERSION=${PROJECT_VERSION} -DICON=${CMAKE_BINARY_DIR}/host/kavro_player.ico
                -DOUT=${kavro_installer} -P ${PROJECT_SOURCE_DIR}/cmake/windows_installer.cmake
        DEPENDS kavro_player kavro_app kavro_thumbs ${PROJECT_SOURCE_DIR}/host/win/installer.nsi
                ${PROJECT_SOURCE_DIR}/cmake/windows_program_folder.cmake ${PROJECT_SOURCE_DIR}/cmake/windows_installer.cmake
                ${KAVRO_WINDOWS_SDK}/.complete
        COMMENT "Making the program folder and KAVRO-PLAYER-Installation.exe"
        VERBATIM)
    add_custom_target(kavro_installer ALL DEPENDS ${kavro_installer})
else()
    message(WARNING "makensis not found (Debian's nsis): no installer")
endif()
