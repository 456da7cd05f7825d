# Fails when a QML file of the program imports Qt5Compat, or when the application library links Qt
# Svg or Qt5Compat: neither module can be built for the Windows program (no source package for
# them), so the program must keep doing without them.
#   cmake -DQML_DIR=<app sources> -DLIBRARY=<kavro_app> -DOBJDUMP=<objdump> -P no_compat_modules.cmake
file(GLOB_RECURSE qml_files ${QML_DIR}/*.qml)
if(NOT qml_files)
    message(FATAL_ERROR "no QML file found under ${QML_DIR}")
endif()
set(faults)
foreach(qml ${qml_files})
    file(STRINGS ${qml} imports REGEX "^[ \t]*import[ \t]+Qt5Compat")
    if(imports)
        list(APPEND faults "${qml} imports Qt5Compat")
    endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${LIBRARY}")
endif()
string(REGEX MATCHALL "(NEEDED|DLL Name:)[ \t]+[^\n]+" needed "${headers}")
if(NOT needed)
    message(FATAL_ERROR "no library dependency found in ${LIBRARY}")
endif()
foreach(entry ${needed})
    if(entry MATCHES "Qt6Svg|Qt6Core5Compat")
        list(APPEND faults "${LIBRARY} links ${entry}")
    endif()
endforeach()

if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "${text}")
endif()
