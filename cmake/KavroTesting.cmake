# Test helpers shared by every test folder.
#
#   kavro_add_gtest(<target> SOURCES ... [LIBS ...] [LABELS unit|integration|ui] [PROPERTIES ...])
#       A GoogleTest executable on the host platform; each test case becomes one ctest test.
#       Unit and integration tests are also gathered under the target `unit_integration_tests`
#       (tests/CMakeLists.txt), so a build can make only those (the sanitized run does).
#   kavro_add_win_test(<target> SOURCES ... [LIBS ...] [ARGS ...])
#       Windows build only: a test executable run under Wine (label "win"), inside the shared
#       Wine session fixture (private prefix in the build folder, wineserver started once).
include(GoogleTest)

if(CMAKE_CROSSCOMPILING AND WIN32)
    # Debian's googletest sources build with mingw-w64 as well.
    if(NOT TARGET gtest)
        set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    endif()
    if(NOT TARGET GTest::gtest)
        add_library(GTest::gtest ALIAS gtest)
        add_library(GTest::gtest_main ALIAS gtest_main)
        add_library(GTest::gmock ALIAS gmock)
    endif()

    set(KAVRO_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    set(KAVRO_WINE_ENV
        "WINEPREFIX=${KAVRO_WINEPREFIX}"
        "WINEDEBUG=-all"
        "WINEDLLOVERRIDES=mscoree,mshtml=")
    add_test(NAME wine_session_start
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-session.sh start ${KAVRO_WINEPREFIX})
    add_test(NAME wine_session_stop
             COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-session.sh stop ${KAVRO_WINEPREFIX})
    set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine LABELS win TIMEOUT 300)
    set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine LABELS win)
else()
    find_package(GTest REQUIRED)
endif()

function(kavro_add_gtest target)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    if(T_LABELS MATCHES "unit|integration")
        set_property(GLOBAL APPEND PROPERTY KAVRO_UNIT_INTEGRATION_TARGETS ${target})
    endif()
    # Discovery runs at test time, so listing never needs a display at build time.
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${T_LABELS}" ${T_PROPERTIES})
endfunction()

function(kavro_add_win_test target)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ARGS;PROPERTIES" ${ARGN})
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    add_test(NAME ${target} COMMAND ${target} ${T_ARGS})
    set_tests_properties(${target} PROPERTIES
        LABELS win
        FIXTURES_REQUIRED wine
        ENVIRONMENT "${KAVRO_WINE_ENV}"
        TIMEOUT 600
        ${T_PROPERTIES})
endfunction()
