# Shared build rules. Sources are picked up by folder so that adding a unit needs no
# edit here: a folder's own sources, and its tests/ folders as one test executable.

include(GoogleTest)

# rackmere_sources(<var> <dir>...): the .cpp/.h files of the dirs, tests/ excluded.
function(rackmere_sources var)
    set(result)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
        list(FILTER found EXCLUDE REGEX "/tests/")
        list(APPEND result ${found})
    endforeach()
    set(${var} ${result} PARENT_SCOPE)
endfunction()

# rackmere_include_root(<target> <folder> [PUBLIC|PRIVATE|INTERFACE]): headers of the
# source folder <folder> are included as "<folder>/...". The include path is a folder of
# the build tree holding only a link to <folder>, so a target sees the headers of what it
# links and nothing else of the repository.
function(rackmere_include_root target folder)
    set(scope PUBLIC)
    if(ARGC GREATER 2)
        set(scope ${ARGV2})
    endif()
    set(root ${CMAKE_BINARY_DIR}/include/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# Every C++ target shares one precompiled header of Qt and the standard library.
function(rackmere_use_pch target)
    if(TARGET rackmere_pch AND NOT target STREQUAL "rackmere_pch")
        target_precompile_headers(${target} REUSE_FROM rackmere_pch)
        add_dependencies(${target} rackmere_pch_sum)
    endif()
endfunction()

# rackmere_add_tests(<name> <folder> LIBS <libs...> [FAKES <fake modules...>]): the
# sources in every tests/ subfolder below <folder> make one GoogleTest executable; CTest
# lists each test case on its own, so a failure names its case and cases run in parallel.
# A test executable depends on the fake modules it loads, and on no others. EXCLUDE leaves
# out the sources matching a pattern (a subfolder with test executable of its own).
function(rackmere_add_tests name dir)
    cmake_parse_arguments(ARG "" "EXCLUDE" "LIBS;FAKES" ${ARGN})
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(FILTER test_sources INCLUDE REGEX "/tests/")
    if(ARG_EXCLUDE)
        list(FILTER test_sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    if(NOT test_sources)
        return()
    endif()
    add_executable(${name} ${test_sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} testing_main)
    rackmere_use_pch(${name})
    foreach(fake IN LISTS ARG_FAKES)
        add_dependencies(${name} Fake${fake})
    endforeach()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
