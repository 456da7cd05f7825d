# Install-time script (cmake -P through install(CODE)): completes the Windows program folder that the
# install step fills with kavro_player.exe, kavro_app.dll and kavro_thumbs.dll. It adds, from the
# Windows SDK:
# - the Qt plugins the program loads (the platform, JPEG pictures, TLS through Schannel);
# - the QML modules the program's QML imports, directly or through other modules (qmlimportscanner
#   over the QML sources), each module's own folder only;
# - every DLL these need that is not Windows' own (walking the import tables with objdump): Qt's,
#   libmpv-2.dll with FFmpeg's and libass's, and the mingw runtime;
# - Qt's own French texts (the catalogues of the modules the program has, from Debian's
#   qt6-translations-l10n: data, the same on every platform), which the program loads as "qt_fr";
# then strips them all.
#
# Variables: FOLDER (the program folder), SDK, QML_SOURCES, SCANNER, OBJDUMP, STRIP, RUNTIME_DIRS,
# TRANSLATIONS (the folder of Qt's .qm files).

cmake_policy(VERSION 3.25)

set(kavro_plugins platforms/qwindows.dll imageformats/qjpeg.dll tls/qschannelbackend.dll)

set(copied)
foreach(plugin ${kavro_plugins})
    if(NOT EXISTS ${SDK}/plugins/${plugin})
        message(FATAL_ERROR "Qt plugin ${plugin} is not in the SDK")
    endif()
    get_filename_component(dir ${plugin} DIRECTORY)
    file(COPY ${SDK}/plugins/${plugin} DESTINATION ${FOLDER}/plugins/${dir})
    list(APPEND copied ${FOLDER}/plugins/${plugin})
endforeach()

execute_process(COMMAND ${SCANNER} -rootPath ${QML_SOURCES} -importPath ${SDK}/qml
    OUTPUT_VARIABLE imports RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "qmlimportscanner failed")
endif()
string(JSON count LENGTH "${imports}")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON path ERROR_VARIABLE none GET "${imports}" ${i} path)
    # Modules without a folder are the program's own (in its resources) or absent from the SDK
    # (the styles it does not build).
    if(none OR NOT path MATCHES "^${SDK}/qml/" OR NOT IS_DIRECTORY ${path})
        continue()
    endif()
    string(REPLACE "${SDK}/qml/" "" relative ${path})
    file(GLOB files LIST_DIRECTORIES false ${path}/*)
    file(COPY ${files} DESTINATION ${FOLDER}/qml/${relative})
    file(GLOB dlls ${FOLDER}/qml/${relative}/*.dll)
    list(APPEND copied ${dlls})
endforeach()

# Where a needed DLL may come from; anything not found there is Windows' own.
set(kavro_dll_dirs ${SDK}/bin ${RUNTIME_DIRS})
set(kavro_dll_index)
foreach(dir ${kavro_dll_dirs})
    file(GLOB dlls ${dir}/*.dll)
    foreach(dll ${dlls})
        get_filename_component(name ${dll} NAME)
        string(TOLOWER ${name} lower)
        if(NOT DEFINED kavro_dll_${lower})
            set(kavro_dll_${lower} ${dll})
        endif()
    endforeach()
endforeach()

file(GLOB pending ${FOLDER}/*.exe ${FOLDER}/*.dll)
list(APPEND pending ${copied})
set(seen)
while(pending)
    list(POP_FRONT pending binary)
    execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "objdump could not read ${binary}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
    foreach(entry ${names})
        string(REGEX REPLACE "DLL Name: ([^\n]+)" "\\1" name "${entry}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" lower)
        if(lower IN_LIST seen OR NOT DEFINED kavro_dll_${lower})
            continue()
        endif()
        list(APPEND seen ${lower})
        set(source ${kavro_dll_${lower}})
        get_filename_component(file_name ${source} NAME)
        if(NOT EXISTS ${FOLDER}/${file_name})
            file(COPY ${source} DESTINATION ${FOLDER})
        endif()
        list(APPEND pending ${FOLDER}/${file_name})
    endforeach()
endwhile()

foreach(catalogue qt_fr qtbase_fr qtdeclarative_fr)
    if(EXISTS ${TRANSLATIONS}/${catalogue}.qm)
        file(COPY ${TRANSLATIONS}/${catalogue}.qm DESTINATION ${FOLDER}/translations)
    else()
        message(WARNING "${TRANSLATIONS}/${catalogue}.qm not found (qt6-translations-l10n): Qt's own texts stay English")
    endif()
endforeach()

file(GLOB_RECURSE binaries ${FOLDER}/*.dll ${FOLDER}/*.exe)
foreach(binary ${binaries})
    execute_process(COMMAND ${STRIP} --strip-unneeded ${binary} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "could not strip ${binary}")
    endif()
endforeach()
