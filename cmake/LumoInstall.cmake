# Install and export: the layers' libraries and headers, the platform, find_package(Lumo) with the
# targets Lumo::engine (every engine layer), Lumo::platform and Lumo::lumo (the command layer), and
# pkg-config files (lumo, lumo-platform, lumo-layer for the command layer) for builds without CMake.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(lumo_layers lumo_math lumo_core lumo_loaders lumo_physics lumo_effects lumo_world lumo_flat)
set_target_properties(lumo_engine PROPERTIES EXPORT_NAME engine)
set_target_properties(lumo_platform PROPERTIES EXPORT_NAME platform)

install(TARGETS ${lumo_layers} lumo_engine lumo_platform lumo_layer
  EXPORT LumoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Only the headers applications and the layer include: not the seam the start-up fills or the reader
# table (each with its test scope), and not the platform's internals, which include SDL.
foreach(layer IN LISTS lumo_layers)
  get_target_property(folder ${layer} LUMO_FOLDER)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lumo/${folder}
    FILES_MATCHING PATTERN "*.h"
    REGEX "/core/seam\\.h$" EXCLUDE
    REGEX "/loaders/model_readers\\.h$" EXCLUDE)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lumo/platform
  FILES_MATCHING PATTERN "*.h" PATTERN "internal.h" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/layer/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lumo/layer
  FILES_MATCHING PATTERN "*.h")

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Lumo)
install(EXPORT LumoTargets NAMESPACE Lumo:: DESTINATION ${config_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/LumoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/LumoConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/LumoConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/LumoConfig.cmake ${PROJECT_BINARY_DIR}/LumoConfigVersion.cmake
  DESTINATION ${config_dir})

# pkg-config: the libraries highest layer first, as a static link needs them.
set(lumo_pc_libs)
foreach(layer IN LISTS lumo_layers)
  string(PREPEND lumo_pc_libs "-l${layer} ")
endforeach()
string(STRIP "${lumo_pc_libs}" lumo_pc_libs)
# Relocatable: the prefix is found from where the .pc file lies, so an install to any prefix works.
file(RELATIVE_PATH lumo_pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" lumo_pc_to_prefix "${lumo_pc_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/lumo.pc.in ${PROJECT_BINARY_DIR}/lumo.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/lumo-platform.pc.in ${PROJECT_BINARY_DIR}/lumo-platform.pc @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/lumo-layer.pc.in ${PROJECT_BINARY_DIR}/lumo-layer.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lumo.pc ${PROJECT_BINARY_DIR}/lumo-platform.pc ${PROJECT_BINARY_DIR}/lumo-layer.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
