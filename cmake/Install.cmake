# cmake --install puts the program in bin/, and the libraries, the module that the host loads from beside them and
# the host's own files in one folder of lib/. Each finds the others relative to itself, so the tree may be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(product_dir ${CMAKE_INSTALL_LIBDIR}/mapweave)
set(header_dir ${CMAKE_INSTALL_INCLUDEDIR}/mapweave)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Mapweave)
set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(libraries StandinCom StandinModel StandinPlatform StandinHost)
# Each file's run path is written when it is linked, never padded: to leave room for the installed path CMake
# fills a build tree's path out with empty entries, and the loader takes an empty entry for the current folder, so
# that a program run there would search it for every library and load any libstdc++ or libmimalloc that lay in it.
# The libraries find each other beside themselves in both trees. The program finds them in ../lib in the build tree,
# a path filled out with slashes (which the loader drops) to the length of the installed one, which it gets when it
# is installed.
cmake_path(RELATIVE_PATH product_dir BASE_DIRECTORY ${CMAKE_INSTALL_BINDIR} OUTPUT_VARIABLE product_from_program)
cmake_path(RELATIVE_PATH CMAKE_LIBRARY_OUTPUT_DIRECTORY BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    OUTPUT_VARIABLE libraries_from_program)
set(installed_program_rpath "$ORIGIN/${product_from_program}")
set(built_program_rpath "$ORIGIN/${libraries_from_program}")
string(LENGTH "${installed_program_rpath}" installed_length)
string(LENGTH "${built_program_rpath}" built_length)
while(built_length LESS installed_length)
    string(APPEND built_program_rpath "/")
    math(EXPR built_length "${built_length} + 1")
endwhile()
set_target_properties(mapweave PROPERTIES INSTALL_RPATH "${built_program_rpath}" BUILD_WITH_INSTALL_RPATH ON)
set_target_properties(${libraries} Mapweave PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
target_compile_features(MapweaveHost INTERFACE cxx_std_20)

install(TARGETS mapweave RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "file(RPATH_CHANGE FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/mapweave\"
    OLD_RPATH [[${built_program_rpath}]] NEW_RPATH [[${installed_program_rpath}]])")
install(TARGETS ${libraries} MapweaveHost EXPORT MapweaveTargets
    LIBRARY DESTINATION ${product_dir}
    INCLUDES DESTINATION ${header_dir})
install(TARGETS Mapweave LIBRARY DESTINATION ${product_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/HTMLPopup DESTINATION ${product_dir})
# The licences of the polygon tessellator and the polygon clipper, which the platform library and the program hold,
# go with every copy of them.
install(FILES ${PROJECT_SOURCE_DIR}/standin/third_party/tess/LICENSE
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/mapweave RENAME LICENSE.tessellator)
install(FILES ${PROJECT_SOURCE_DIR}/standin/third_party/clipper/LICENSE
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/mapweave RENAME LICENSE.clipper)

# A host uses the interfaces and classes of the object models and the COM stand-in that they are built on, reads
# and writes objects and web maps in their JSON form, opens the metafiles that it hands to the library by their
# handles, and tells the stand-in which services there are; the headers of the stored forms and of the rest of the
# platform are the library's own.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/standin/com DESTINATION ${header_dir} FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/standin/host/Library.h DESTINATION ${header_dir}/host)
install(FILES ${PROJECT_SOURCE_DIR}/standin/host/services/Catalogue.h DESTINATION ${header_dir}/host/services)
install(FILES
    ${PROJECT_SOURCE_DIR}/standin/platform/json/JsonValues.h
    ${PROJECT_SOURCE_DIR}/standin/platform/json/Members.h
    DESTINATION ${header_dir}/platform/json)
install(FILES
    ${PROJECT_SOURCE_DIR}/standin/model/runtime/Types.h
    ${PROJECT_SOURCE_DIR}/standin/model/runtime/JsonForm.h
    ${PROJECT_SOURCE_DIR}/standin/model/runtime/JsonTree.h
    DESTINATION ${header_dir}/model/runtime)
install(FILES ${PROJECT_SOURCE_DIR}/standin/platform/graphics/Metafile.h DESTINATION ${header_dir}/platform/graphics)
install(DIRECTORY ${PROJECT_BINARY_DIR}/generated/model DESTINATION ${header_dir}
    FILES_MATCHING PATTERN "*.h" PATTERN "*.stored.h" EXCLUDE)

install(EXPORT MapweaveTargets NAMESPACE Mapweave:: DESTINATION ${package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/MapweaveConfig.cmake.in
    ${PROJECT_BINARY_DIR}/MapweaveConfig.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/MapweaveConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/MapweaveConfig.cmake ${PROJECT_BINARY_DIR}/MapweaveConfigVersion.cmake
    DESTINATION ${package_dir})

# pkg-config finds the prefix from where the file lies, so this one too holds wherever the tree is moved.
string(REGEX REPLACE "[^/]+" ".." prefix_from_pkgconfig ${pkgconfig_dir})
list(TRANSFORM libraries PREPEND -l OUTPUT_VARIABLE link_flags)
list(REVERSE link_flags)
list(JOIN link_flags " " link_flags)
configure_file(${CMAKE_CURRENT_LIST_DIR}/mapweave.pc.in ${PROJECT_BINARY_DIR}/mapweave.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/mapweave.pc DESTINATION ${pkgconfig_dir})
