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

# rackmere_unity_by_folder(<target> [ALONE <sources...>]): the target compiles a few units
# of one folder at a time in one unit, so each heavy header is read once per batch. Batches
# never mix folders: a unit added to one folder re-batches only that folder, and its
# file-local names need only differ from its neighbours'. ALONE names sources (absolute, or
# relative to the current CMakeLists.txt) that compile by themselves.
function(rackmere_unity_by_folder target)
    cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
    set(alone)
    foreach(source IN LISTS ARG_ALONE)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND alone ${source})
    endforeach()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(SORT sources)
    set(batch_size 6)
    set(folder_seen)
    foreach(source IN LISTS sources)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        if(source IN_LIST alone)
            set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            continue()
        endif()
        get_filename_component(folder ${source} DIRECTORY)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        if(NOT DEFINED count_${key})
            set(count_${key} 0)
        endif()
        math(EXPR batch "${count_${key}} / ${batch_size}")
        math(EXPR count_${key} "${count_${key}} + 1")
        file(RELATIVE_PATH group ${CMAKE_SOURCE_DIR} ${folder})
        string(MAKE_C_IDENTIFIER "${group}_${batch}" group)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                    PROPERTIES UNITY_GROUP ${group})
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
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

# rackmere_include_folders(<target> <folder> <subfolders...>): like rackmere_include_root, but
# only the named subfolders of <folder> are seen, as "<folder>/<subfolder>/...": a library
# made of some folders of rtl/ sees its own and, through what it links, those below it.
function(rackmere_include_folders target folder)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(sub IN LISTS ARGN)
        if(NOT EXISTS ${root}/${folder}/${sub})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder}/${sub} ${root}/${folder}/${sub} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# rackmere_add_pch(<name> HEADERS <headers...> LIBS <libs...> [OPTIONS <compile options...>]):
# a precompiled header that targets reuse (rackmere_use_pch), made with the options its
# users compile with. Beside it lies a stable checksum of its inputs, which the compiler
# cache uses in place of the .gch (whose bytes differ between builds), so that another
# checkout still hits the cache.
function(rackmere_add_pch name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS;OPTIONS" ${ARGN})
    add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
    set(gch ${CMAKE_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.gch)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang") # the fuzz build
        set(gch ${CMAKE_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch)
    endif()
    add_custom_command(OUTPUT ${gch}.sum
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/pchsum.py ${CMAKE_BINARY_DIR}/compile_commands.json
                ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${gch}
        DEPENDS ${gch} ${CMAKE_SOURCE_DIR}/tools/pchsum.py
        COMMENT "Checksum of the precompiled header ${name}")
    add_custom_target(${name}_sum DEPENDS ${gch}.sum)
    add_dependencies(${name}_sum ${name})
endfunction()

# rackmere_use_pch(<target> [<pch>]): the target reuses a precompiled header, rackmere_pch
# unless another is named.
function(rackmere_use_pch target)
    set(pch rackmere_pch)
    if(ARGC GREATER 1)
        set(pch ${ARGV1})
    endif()
    if(TARGET ${pch} AND NOT target MATCHES "^rackmere_pch")
        target_precompile_headers(${target} REUSE_FROM ${pch})
        add_dependencies(${target} ${pch}_sum)
    endif()
endfunction()

# rackmere_add_tests(<name> <folders...> LIBS <libs...> [FAKES <fake modules...>]
#                    [EXCLUDE <regex>] [ALONE <sources...>]): the sources in every
# tests/ subfolder below the folders make one GoogleTest executable. A test executable
# depends on the fake modules it loads, and on no others. EXCLUDE leaves out the sources
# matching a pattern (a subfolder with a test executable of its own).
#
# Every case carries a label: "sim" for the cases that reach the simulated boards or load
# the program's modules, "gui" for those that run the program or take screenshots of its
# windows, "unit" for the rest; and the executable's name as a second label. The file
# <name>.labels beside the CMakeLists.txt that declares the executable names the sim and
# gui cases, a Google Test filter a line ("sim Suite.*", "gui Suite.Case"). A unit case
# that loads one of the program's modules fails (testing/TestMain.cpp), so the fast set
# stays fast: `ctest -L unit -L rtl_base_tests` runs one library's unit tests.
#
# CTest lists each sim and gui case on its own: they start boards and programs, and a
# failure names its case. The unit cases run a few dozen to a process, in shards named
# <name>.unit.<i> (Google Test's sharding): starting a process costs more than most unit
# cases, above all under the sanitizers. A failing shard's output names the failed cases.
function(rackmere_add_tests name)
    cmake_parse_arguments(ARG "" "EXCLUDE" "LIBS;FAKES;ALONE" ${ARGN})
    set(test_sources)
    foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
        list(FILTER found INCLUDE REGEX "/tests/")
        list(APPEND test_sources ${found})
    endforeach()
    if(ARG_EXCLUDE)
        list(FILTER test_sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    if(NOT test_sources)
        return()
    endif()
    add_executable(${name} ${test_sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} testing_main)
    target_link_options(${name} PRIVATE ${RACKMERE_TEST_LINK_OPTIONS})
    target_compile_options(${name} PRIVATE ${RACKMERE_TEST_COMPILE_OPTIONS})
    rackmere_use_pch(${name} rackmere_pch_tests)
    # Test sources share their heavy headers (fixtures, interfaces): compiled a few at a time
    # in one unit, each header is read once per batch. ALONE names the sources (relative to
    # the CMakeLists.txt) whose own helpers clash with another's; they compile by themselves.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
    foreach(alone IN LISTS ARG_ALONE)
        set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
    foreach(fake IN LISTS ARG_FAKES)
        add_dependencies(${name} Fake${fake})
    endforeach()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

    set(labels_file ${CMAKE_CURRENT_SOURCE_DIR}/${name}.labels)
    set(sim)
    set(gui)
    if(EXISTS ${labels_file})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${labels_file})
        file(STRINGS ${labels_file} lines REGEX "^[a-z]+[ \t]+[^ \t]")
        foreach(line IN LISTS lines)
            if(NOT line MATCHES "^(sim|gui)[ \t]+([^ \t]+)[ \t]*$")
                message(FATAL_ERROR "${labels_file}: cannot read \"${line}\"")
            endif()
            list(APPEND ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
        endforeach()
    endif()
    set(special)
    foreach(label IN ITEMS sim gui)
        if(${label})
            list(JOIN ${label} ":" filter)
            rackmere_discover_tests(${name} ${label} "${filter}")
            list(APPEND special ${${label}})
        endif()
    endforeach()
    set(unit_filter "*")
    if(special)
        list(JOIN special ":" special)
        set(unit_filter "*-${special}")
    endif()
    rackmere_add_unit_shards(${name} "${unit_filter}" ${test_sources})
endfunction()

# About this many unit cases run in one process: enough that start-up costs little beside
# them, few enough that the shards spread over the machine's cores.
set(RACKMERE_UNIT_CASES_PER_SHARD 30)

# The unit cases of a test executable as shards. Their number comes from the cases the
# sources declare (sim and gui ones included: a shard that finds none of its own passes).
function(rackmere_add_unit_shards name filter)
    set(cases 0)
    foreach(source IN LISTS ARGN)
        file(STRINGS ${source} declared REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
        list(LENGTH declared count)
        math(EXPR cases "${cases} + ${count}")
    endforeach()
    math(EXPR shards "(${cases} + ${RACKMERE_UNIT_CASES_PER_SHARD} - 1) / ${RACKMERE_UNIT_CASES_PER_SHARD}")
    if(shards LESS 1)
        set(shards 1)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
        add_test(NAME ${name}.unit.${shard}
            COMMAND ${name} --gtest_filter=${filter} --gtest_brief=1
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        set_tests_properties(${name}.unit.${shard} PROPERTIES
            LABELS "unit;${name}"
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;RACKMERE_TEST_LABEL=unit;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}"
            TIMEOUT 1500
            FIXTURES_REQUIRED source_tree)
    endforeach()
endfunction()

# Google Test's discovery gives each case one value per property, so the labels and the
# environment are set by a script of our own that CTest reads after the discovered lists.
function(rackmere_discover_tests name label filter)
    # NO_PRETTY_VALUES: a parameter printed into the name would make it change between
    # builds where the parameter holds addresses.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        TEST_FILTER "${filter}"
        TEST_LIST ${name}_${label}_TESTS)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_${label}_labels.cmake)
    file(WRITE ${script}
        "if(${name}_${label}_TESTS)\n"
        "  set_tests_properties(\${${name}_${label}_TESTS} PROPERTIES\n"
        "    LABELS \"${label};${name}\"\n"
        "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;RACKMERE_TEST_LABEL=${label}\"\n"
        "    TIMEOUT 300\n"
        "    FIXTURES_REQUIRED source_tree)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
