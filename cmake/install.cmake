# What `cmake --install` puts in place: the command, liblynrir.so with its
# soname and public header, a pkg-config file, a CMake package (an imported
# target lynrir::lynrir for find_package(lynrir)), the man page and the bash
# completion.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(lynrir_shared PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    EXPORT_NAME lynrir)
target_include_directories(lynrir_shared INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS lynrir_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS lynrir_shared EXPORT lynrirTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/lynrir/lynrir.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lynrir)

file(RELATIVE_PATH LYNRIR_PC_UP "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
configure_file(${CMAKE_CURRENT_LIST_DIR}/lynrir.pc.in ${CMAKE_CURRENT_BINARY_DIR}/lynrir.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lynrir.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(LYNRIR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/lynrir)
install(EXPORT lynrirTargets NAMESPACE lynrir:: DESTINATION ${LYNRIR_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/lynrirConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/lynrirConfig.cmake INSTALL_DESTINATION ${LYNRIR_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/lynrirConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lynrirConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/lynrirConfigVersion.cmake
        DESTINATION ${LYNRIR_CMAKE_DIR})

install(FILES ${PROJECT_SOURCE_DIR}/doc/lynrir.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/contrib/bash-completion/lynrir
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# The standard command header, for reading: the command has its own copy
# built in (lynrir --no-std --include FILE reads another).
install(FILES ${PROJECT_SOURCE_DIR}/share/std.ch DESTINATION ${CMAKE_INSTALL_DATADIR}/lynrir)
