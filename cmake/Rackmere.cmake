# Shared build rules. Sources are picked up by folder so that adding a unit needs no
# edit here: a folder's own sources, and its tests/ folder as one test executable.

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

# rackmere_add_tests(<name> <folder> LIBS <libs...>): the sources in every tests/
# subfolder below <folder> make one GoogleTest executable, run by CTest as one test so
# that a suite pays its start-up once.
function(rackmere_add_tests name dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(FILTER test_sources INCLUDE REGEX "/tests/")
    if(NOT test_sources)
        return()
    endif()
    add_executable(${name} ${test_sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} testing_main)
    add_dependencies(${name} rackmere_fakes)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
