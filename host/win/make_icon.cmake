# Builds the program icon (seven sizes) with ImageMagick: from assets/logo.png when the project has
# one, else drawn here: a play sign on a rounded emerald square.
#   cmake -DMAGICK=<convert|magick> -DLOGO=<png or empty> -DOUT=<ico> -P make_icon.cmake
get_filename_component(dir ${OUT} DIRECTORY)
set(source ${dir}/kavro_player_icon_256.png)
if(LOGO AND EXISTS ${LOGO})
    execute_process(COMMAND ${MAGICK} ${LOGO} -background none -resize 256x256 -gravity center
                            -extent 256x256 -depth 8 PNG32:${source}
                    RESULT_VARIABLE rc)
else()
    execute_process(COMMAND ${MAGICK} -size 256x256 xc:none
                            -fill "#0f9d6e" -draw "roundrectangle 8,8 247,247 52,52"
                            -fill white -draw "polygon 100,70 100,186 190,128"
                            -depth 8 PNG32:${source}
                    RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not draw the program icon")
endif()
execute_process(COMMAND ${MAGICK} ${source} -depth 8 -define icon:auto-resize=256,64,48,40,32,24,16 ${OUT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not write ${OUT}")
endif()
