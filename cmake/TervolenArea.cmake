# One static library per area, built from every source file of its folder and of
# its plain sub-folders. A sub-folder with a CMakeLists.txt of its own is a
# sub-area (src/gps/files -> gps_files): its own library, left out of the parent.
# Windows of an area live in <folder>/windows and form <name>_windows.
# One CTest entry per test program: starting an application object for every
# single case would cost more than the cases themselves. Every program runs its
# suites named "...LocalTime" (what the local time zone could change) again under
# two zones with daylight saving, one on each side of the equator. The program
# picks those suites itself when it runs, so that a suite added to any source is
# run under the zones at the next build, with no configure; a program without one
# runs none there, at the cost of its start.
function(tervolen_add_test exe label)
    add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1)
    set_tests_properties(${exe} PROPERTIES LABELS ${label}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC")
    foreach(_zone Europe/Paris Australia/Sydney)
        string(REPLACE "/" "_" _zone_name ${_zone})
        add_test(NAME ${exe}_${_zone_name} COMMAND ${exe} --gtest_brief=1 --gtest_filter=*LocalTime.*)
        set_tests_properties(${exe}_${_zone_name} PROPERTIES LABELS "${label};zones"
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=${_zone}")
    endforeach()
endfunction()

# A test program run again under each of ZONES, for programs whose conversions
# between UTC and local time (GPS sentences, receivers) are worth checking away
# from UTC in every suite, not only the "...LocalTime" ones. FILTER (a GoogleTest
# filter, "-" and suites) may leave out suites that hold no date and take long.
# The sanitizer build leaves these whole-program copies out: what they add is
# the zone, which the plain suite (and the French one) checks; the sanitizers
# check the same code in UTC, and the "...LocalTime" suites, which hold what
# the zone changes, still run under both zones there.
function(tervolen_add_zoned_test exe label)
    if(TERVOLEN_SANITIZE)
        return()
    endif()
    cmake_parse_arguments(A "" "FILTER" "ZONES" ${ARGN})
    set(_filter "")
    if(A_FILTER)
        set(_filter "--gtest_filter=${A_FILTER}")
    endif()
    foreach(_zone ${A_ZONES})
        string(REPLACE "/" "_" _zone_name ${_zone})
        add_test(NAME ${exe}_all_${_zone_name} COMMAND ${exe} --gtest_brief=1 ${_filter})
        set_tests_properties(${exe}_all_${_zone_name} PROPERTIES LABELS "${label};zones"
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=${_zone}")
    endforeach()
endfunction()

function(tervolen_area name)
    cmake_parse_arguments(A "" "" "DEPS;WINDOW_DEPS" ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
    # The folders as literals in the patterns (a path may hold "+" or "."), not regexes;
    # the area's own windows folder only, wherever the checkout stands (".../windows/src").
    string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" _area_pattern "${CMAKE_CURRENT_SOURCE_DIR}/")
    list(FILTER _src EXCLUDE REGEX "^${_area_pattern}windows/")
    file(GLOB _subareas CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(_sub ${_subareas})
        get_filename_component(_subdir ${_sub} DIRECTORY)
        string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" _subdir_pattern "${_subdir}/")
        list(FILTER _src EXCLUDE REGEX "^${_subdir_pattern}")
    endforeach()
    if(_src)
        add_library(${name} STATIC ${_src})
    else()
        add_library(${name} INTERFACE)
    endif()
    get_target_property(_type ${name} TYPE)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY")
        tervolen_use_pch(${name} core)
    endif()
    if(_type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${A_DEPS})
    else()
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${A_DEPS})
    endif()
    file(GLOB _win CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
    if(_win AND NOT TERVOLEN_CORE_ONLY)
        add_library(${name}_windows STATIC ${_win})
        set_target_properties(${name}_windows PROPERTIES AUTOMOC ON)
        tervolen_use_pch(${name}_windows windows)
        target_link_libraries(${name}_windows PUBLIC ${name} Qt6::Widgets ${A_WINDOW_DEPS})
    endif()
endfunction()

# Tests of an area: every *.cpp of its tests folder in one GoogleTest executable,
# with the fixtures of the same folder under tests/data (tests/gps/files ->
# tests/data/gps/files). Window tests (<folder>/windows) form a second
# executable, left out of core-only builds. SHARED sources serve both programs:
# they are compiled once, into ${area}_test_shared.
function(tervolen_tests area)
    cmake_parse_arguments(A "" "" "DEPS;WINDOW_DEPS;SHARED" ${ARGN})
    file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    set(_shared_lib "")
    if(A_SHARED)
        list(TRANSFORM A_SHARED PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
        list(REMOVE_ITEM _src ${A_SHARED})
        set(_shared_lib ${area}_test_shared)
        add_library(${_shared_lib} STATIC ${A_SHARED})
        target_link_libraries(${_shared_lib} PUBLIC ${area} test_support ${A_DEPS})
        tervolen_use_pch(${_shared_lib} tests)
    endif()
    if(_src)
        add_executable(${area}_tests ${_src})
        target_link_libraries(${area}_tests PRIVATE ${area} ${_shared_lib} test_main_core ${A_DEPS}
            GTest::gtest GTest::gmock)
        target_compile_definitions(${area}_tests PRIVATE
            TERVOLEN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data/${_folder}")
        tervolen_use_pch(${area}_tests tests)
        tervolen_add_test(${area}_tests core)
    endif()
    file(GLOB _win CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/*.cpp)
    if(_win AND NOT TERVOLEN_CORE_ONLY)
        add_executable(${area}_windows_tests ${_win})
        target_link_libraries(${area}_windows_tests PRIVATE ${area}_windows ${_shared_lib} test_main_windows
            ${A_WINDOW_DEPS} GTest::gtest GTest::gmock)
        target_compile_definitions(${area}_windows_tests PRIVATE
            TERVOLEN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data/${_folder}")
        tervolen_use_pch(${area}_windows_tests windows_tests)
        tervolen_add_test(${area}_windows_tests windows)
    endif()
endfunction()
