# Links the program `target` with the linker's own layout for it, in which the code sections that the list `order`
# names come first, at the start of its code: the kernel maps a program's code 64 KB at a time around each page that
# runs, so the thousand functions of a small command, spread over the program, kept most of it in memory. A linker
# that shows no layout of its own links the program as before.
function(mapweave_used_code_first target order)
    # The layout is the one that the linker shows for a program linked as the build links its programs, with the
    # same compiler and options: options such as -z now choose another of its layouts, and that of a plain link
    # would keep them from having their effect (under -z now, the table of the functions' addresses would stay
    # writable after start), and a compiler told to use another linker asks that one.
    string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
    separate_arguments(options NATIVE_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}} \
${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${config}}")
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/${target}-layout)
    file(WRITE ${probe}.cpp "int main() {}\n")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${options} ${probe}.cpp -o ${probe} -Wl,--verbose
        OUTPUT_VARIABLE shown RESULT_VARIABLE status ERROR_QUIET)
    string(REGEX MATCH "\n=+\n(.*)\n=+\n" layout "${shown}")
    set(first "    *(.text.unlikely .text.*_unlikely .text.unlikely.*)")
    string(FIND "${CMAKE_MATCH_1}" "${first}" place)
    if(NOT status EQUAL 0 OR place EQUAL -1)
        message(STATUS "The linker shows no layout of its own: ${target}'s code is placed as it comes")
        return()
    endif()
    string(REPLACE "${first}" "    INCLUDE ${order}\n${first}" layout "${CMAKE_MATCH_1}")
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.ld)
    file(CONFIGURE OUTPUT ${script} CONTENT "${layout}\n" @ONLY)
    # The link map is what tools/order_code.py reads to write the list again.
    target_link_options(${target} PRIVATE -Wl,-T,${script} -Wl,-Map=$<TARGET_FILE:${target}>.map)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script} ${order})
endfunction()
