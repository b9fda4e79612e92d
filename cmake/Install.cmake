# Install rules of the project: the two programs, and the wavelet engine as
# the CMake package QTXWavelet:
#
#   find_package(QTXWavelet REQUIRED)
#   target_link_libraries(app PRIVATE QTXWavelet::engine)
#
# The engine belongs to the install component QTXWavelet, so
#   cmake --install <build> --component QTXWavelet --prefix <dir>
# installs the library and nothing of the viewer. The engine is a static
# library: the Daubechies tables and the moc output of TWavelet1D are inside
# it, and Qt6::Core reaches the consumer through the package's dependency.
# The programs' desktop files and man page are installed by packaging/.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QTXWAVELET_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QTXWavelet)

# "libengine.a" would be a poor name in a shared lib folder.
set_target_properties(engine PROPERTIES OUTPUT_NAME QTXWavelet)

install(TARGETS basisview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT basisview)

# The engine's public headers, each from its room; the rest of engine/ stays
# private. Installed side by side in one folder, which the exported target
# names as its include path.
set(qtx_installed_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/QTXWavelet)
target_include_directories(engine PUBLIC $<INSTALL_INTERFACE:${qtx_installed_include_dir}>)
install(FILES
    ${PROJECT_SOURCE_DIR}/engine/QTX_wavelet.h
    ${PROJECT_SOURCE_DIR}/engine/QTX_dwt_step.h
    ${PROJECT_SOURCE_DIR}/engine/common/QTX_wavelet_types.h
    ${PROJECT_SOURCE_DIR}/engine/arithmetic/QTX_extended.h
    ${PROJECT_SOURCE_DIR}/engine/filters/QTX_daubechies.h
    ${PROJECT_SOURCE_DIR}/engine/filters/QTX_symlets.h
    ${PROJECT_SOURCE_DIR}/engine/filters/QTX_coiflets.h
    ${PROJECT_SOURCE_DIR}/engine/filters/QTX_filter_families.h
  DESTINATION ${qtx_installed_include_dir}
  COMPONENT QTXWavelet)

install(TARGETS engine
  EXPORT QTXWaveletTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT QTXWavelet
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT QTXWavelet)

install(EXPORT QTXWaveletTargets
  NAMESPACE QTXWavelet::
  FILE QTXWaveletTargets.cmake
  DESTINATION ${QTXWAVELET_CMAKE_DIR}
  COMPONENT QTXWavelet)

# The imported target carries paths relative to the targets file, so the
# config needs no PACKAGE_INIT and the installed tree can be moved.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/QTXWaveletConfig.cmake CONTENT [[
include(CMakeFindDependencyMacro)
find_dependency(Qt6 COMPONENTS Core)
include("${CMAKE_CURRENT_LIST_DIR}/QTXWaveletTargets.cmake")
]] @ONLY)

# 0.x releases make no promise across minor versions.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QTXWaveletConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion)

install(FILES
    ${PROJECT_BINARY_DIR}/QTXWaveletConfig.cmake
    ${PROJECT_BINARY_DIR}/QTXWaveletConfigVersion.cmake
  DESTINATION ${QTXWAVELET_CMAKE_DIR}
  COMPONENT QTXWavelet)
