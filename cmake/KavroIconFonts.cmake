# The three Material Icons fonts (never committed):
# - regular: MaterialIcons-Regular.ttf from Debian's fonts-material-design-icons-iconfont. Linux loads
#   it where that package installs it (the Debian package depends on it: nothing Debian packages is
#   bundled); elsewhere it is copied into the target's resources;
# - rounded and outlined: the WOFF files of the npm package material-icons (pinned by
#   assets/fonts/package-lock.json, installed by scripts/setup), converted to plain OpenType with
#   fontTools at build time, in the target's resources on every system.
# The target gets KAVRO_REGULAR_ICON_FONT, the file the regular font is loaded from; the resources
# are under :/assets/fonts/.
# On Windows pass KAVRO_ICON_FONT (the regular TTF) and KAVRO_ICON_PACKAGE (the package's folder)
# when they are elsewhere, and have a Python with fontTools (KAVRO_PYTHON).

find_file(KAVRO_ICON_FONT MaterialIcons-Regular.ttf
    PATHS /usr/share/fonts/truetype/material-design-icons-iconfont
    PATH_SUFFIXES fonts/truetype/material-design-icons-iconfont
    # A build-time input, not a library of the target: a cross build's find root must not hide it.
    NO_CMAKE_FIND_ROOT_PATH
    DOC "The regular Material Icons TrueType font")
if(NOT KAVRO_ICON_FONT)
    message(FATAL_ERROR "MaterialIcons-Regular.ttf not found: run scripts/setup (it installs "
                        "fonts-material-design-icons-iconfont) or set KAVRO_ICON_FONT to the font's path")
endif()

set(KAVRO_ICON_PACKAGE ${PROJECT_SOURCE_DIR}/assets/fonts/node_modules/material-icons
    CACHE PATH "The installed npm package material-icons")
set(kavro_icon_woffs
    ${KAVRO_ICON_PACKAGE}/iconfont/material-icons-round.woff
    ${KAVRO_ICON_PACKAGE}/iconfont/material-icons-outlined.woff)
foreach(woff ${kavro_icon_woffs})
    if(NOT EXISTS ${woff})
        message(FATAL_ERROR "${woff} not found: run scripts/setup (it installs the npm package "
                            "material-icons into assets/fonts) or set KAVRO_ICON_PACKAGE to the package's folder")
    endif()
endforeach()

# The first Python that has fontTools; Debian's own before any other on PATH.
if(NOT KAVRO_PYTHON)
    find_program(kavro_system_python python3 PATHS /usr/bin NO_DEFAULT_PATH)
    find_program(kavro_path_python NAMES python3 python)
    foreach(candidate ${kavro_system_python} ${kavro_path_python})
        execute_process(COMMAND ${candidate} -c "import fontTools"
            RESULT_VARIABLE kavro_no_fonttools OUTPUT_QUIET ERROR_QUIET)
        if(kavro_no_fonttools EQUAL 0)
            set(KAVRO_PYTHON ${candidate} CACHE FILEPATH "A Python interpreter with fontTools")
            break()
        endif()
    endforeach()
endif()
if(NOT KAVRO_PYTHON)
    message(FATAL_ERROR "No Python with fontTools found: run scripts/setup (it installs python3-fonttools) "
                        "or set KAVRO_PYTHON to an interpreter that has it")
endif()

function(kavro_add_icon_fonts target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/fonts)
    if(UNIX AND NOT APPLE)
        set(files)
        set(regular_file ${KAVRO_ICON_FONT})
    else()
        set(regular ${dir}/MaterialIcons-Regular.ttf)
        configure_file(${KAVRO_ICON_FONT} ${regular} COPYONLY)
        set(files ${regular})
        set(regular_file :/assets/fonts/MaterialIcons-Regular.ttf)
    endif()
    target_compile_definitions(${target} PRIVATE KAVRO_REGULAR_ICON_FONT="${regular_file}")
    foreach(style Round Outlined)
        string(TOLOWER ${style} lower)
        set(woff ${KAVRO_ICON_PACKAGE}/iconfont/material-icons-${lower}.woff)
        set(otf ${dir}/MaterialIcons-${style}.otf)
        add_custom_command(OUTPUT ${otf}
            COMMAND ${KAVRO_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/woff_to_opentype.py ${woff} ${otf}
            DEPENDS ${woff} ${PROJECT_SOURCE_DIR}/cmake/woff_to_opentype.py
            COMMENT "Converting the ${lower} Material Icons font to OpenType"
            VERBATIM)
        list(APPEND files ${otf})
    endforeach()
    foreach(file ${files})
        get_filename_component(name ${file} NAME)
        set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS assets/fonts/${name})
    endforeach()
    qt_add_resources(${target} kavro_icon_fonts PREFIX / FILES ${files})
endfunction()
