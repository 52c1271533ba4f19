# Installs the engine as a package: static library, public header, CMake package
# (find_package(kavotrem CONFIG) gives kavotrem::engine) and pkg-config module; and the
# kavotrem program when it is built; and the license (BSD-3-Clause) with the package's
# documentation. Only the public header is installed, never engine/src.
include(CMakePackageConfigHelpers)

set(kavotrem_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kavotrem)

set_target_properties(kavotrem_engine PROPERTIES EXPORT_NAME engine)
install(TARGETS kavotrem_engine EXPORT kavotremTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT kavotremTargets NAMESPACE kavotrem:: DESTINATION ${kavotrem_cmake_dir})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kavotremConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kavotremConfig.cmake INSTALL_DESTINATION ${kavotrem_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kavotremConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kavotremConfig.cmake
              ${PROJECT_BINARY_DIR}/kavotremConfigVersion.cmake
        DESTINATION ${kavotrem_cmake_dir})

# The .pc file finds its prefix from its own place, so that an install with
# `cmake --install --prefix` elsewhere than the configured prefix still works.
file(RELATIVE_PATH kavotrem_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" kavotrem_pc_to_prefix "${kavotrem_pc_to_prefix}")
# Its Libs take the thread library of the engine's batch threads (no flag where the C library
# holds it).
find_package(Threads REQUIRED)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kavotrem.pc.in ${PROJECT_BINARY_DIR}/kavotrem.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kavotrem.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET kavotrem)
  install(TARGETS kavotrem RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
