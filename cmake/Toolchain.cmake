option(MAPWEAVE_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
option(MAPWEAVE_FUZZ "Build the fuzz targets for libFuzzer, with AddressSanitizer and UBSan (clang only)" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# GCC 12 reports overlapping copies inside std::string that are none (GCC bug 105329).
add_compile_options(-Wall -Wextra -Werror -Wno-restrict -Wno-missing-field-initializers)
# Results must not depend on whether the processor fuses a multiplication with an addition.
add_compile_options(-ffp-contract=off -fno-semantic-interposition)

# Each function in a section of its own, so that the program can be laid out with the code that commands run first
# (standin/host/cli/UsedCode.ld).
if(NOT MAPWEAVE_SANITIZE AND NOT MAPWEAVE_FUZZ)
    add_compile_options(-ffunction-sections)
endif()

if(MAPWEAVE_SANITIZE OR MAPWEAVE_FUZZ)
    set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(${sanitizers} -fno-omit-frame-pointer)
    add_link_options(${sanitizers})
endif()

# Every library is instrumented for coverage; only the fuzz targets link libFuzzer itself. clang's warnings
# differ from GCC's, which the code is kept clean for, so they do not stop this build.
if(MAPWEAVE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link -Wno-error -Wno-unknown-warning-option)
endif()

# clang links its sanitizer runtimes into the program alone, so under them the libraries leave those symbols
# to it.
set(link_checks "-Wl,--no-undefined ")
if(MAPWEAVE_FUZZ)
    set(link_checks "")
endif()
# A library's references to what it defines itself are bound when it is linked, not looked up at every start:
# that halves the symbol lookups of a run. The read-only tables and type names that the libraries share compare
# by value; the model's descriptions, which compare by address and hold the class cells that are written, are
# left to the loader (standin/model/dynamic.list), so that a program that copies them and the library read one.
foreach(kind SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${link_checks}-Wl,-Bsymbolic")
endforeach()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

# Most of a library's relocations are the addresses of its own vtables, which the loader reads at every start;
# packed, it applies them as a bitmap, several times quicker, and from a table a hundredth the size. The
# libraries are linked by GNU ld for that: mold (1.10) packs them without the version that glibc asks of a
# packed object, and the loader refuses them. Programs, whose tables are small, are linked by mold, but for
# those that set MAPWEAVE_PACKED_RELOCATIONS, which hold the vtables of a library.
foreach(kind SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " -Wl,-z,pack-relative-relocs")
endforeach()
set(packed $<BOOL:$<TARGET_PROPERTY:MAPWEAVE_PACKED_RELOCATIONS>>)
add_link_options($<${packed}:-Wl,-z,pack-relative-relocs>)
find_program(MOLD mold)
if(MOLD)
    add_link_options($<$<AND:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<NOT:${packed}>>:-fuse-ld=mold>)
endif()
