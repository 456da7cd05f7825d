# cmake -P: packs the program folder FOLDER into the installer OUT with makensis (SCRIPT), giving it
# the version and the folder's size for the list of installed apps.
file(GLOB_RECURSE files ${FOLDER}/*)
set(bytes 0)
foreach(file ${files})
    file(SIZE ${file} size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kib "(${bytes} + 1023) / 1024")
execute_process(COMMAND ${MAKENSIS} -V2 -DVERSION=${VERSION} -DFOLDER=${FOLDER} -DICON=${ICON} -DOUTFILE=${OUT}
                        -DSIZE_KB=${kib} ${SCRIPT}
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "makensis failed")
endif()
