# Every source below a folder belongs to that folder's target; there are no lists of files to keep.
function(mapweave_sources out)
    list(TRANSFORM ARGN APPEND /*.cpp OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Include roots are shared between folders, so the compiler cannot tell that an include points the wrong way.
add_custom_target(check_includes ALL
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/check_includes.py ${PROJECT_SOURCE_DIR}
    COMMENT "Checking the direction of includes")
