# The .deb: `cpack -G DEB` in a configured build writes basisview_<version>_<arch>.deb
# with every install component but the engine's development package. Included
# last, so that the components of every folder are known.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME basisview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the basisview maintainers")
set(CPACK_PACKAGE_CONTACT "basisview maintainers <maintainers@users.noreply.c-seed-88457ea8.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of individual Daubechies wavelets")
set(CPACK_PACKAGE_DESCRIPTION [[
A desktop viewer of the orthonormal Daubechies wavelet basis, orders 1 to 30,
one function at a time: choose the order and the coefficient index with two
scroll bars and the curve is drawn at once, computed in 80-bit extended
precision by a ten-level inverse wavelet transform of 1024 samples.

The command-line companion basisdump writes the same functions, and the
Daubechies filters, as numbers (CSV, TSV or JSON, exact to the bit) or as
PNG and SVG pictures of the viewer's chart.]])

# One package holding the chosen components; the static engine library, its
# headers and CMake files are for developers and stay out.
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
list(REMOVE_ITEM CPACK_COMPONENTS_ALL QTXWavelet)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_PACKAGE_NAME basisview)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are read off the programs' shared libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

include(CPack)
