# The .deb packages: `cpack -G DEB` in a configured build writes
#   basisview_<version>_<arch>.deb            the programs and their desktop files
#   python3-qtxwavelet_<version>_<arch>.deb   the Python module, where it is built
# from every install component but the engine's development package. Included
# last, so that the components of every folder are known.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME basisview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the basisview maintainers")
set(CPACK_PACKAGE_CONTACT "basisview maintainers <maintainers@users.noreply.c-seed-88457ea8.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The staged files are stripped as Debian strips them, not by CPack's strip.
# Only a package needs strip, so a build without one fails only there.
set(CPACK_STRIP_FILES OFF)
set(CPACK_BASISVIEW_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip_like_debian.cmake)

# Debian keeps a Python module in a python3-* package of its own, so the
# viewer does not pull Python and numpy. Every other component goes into
# basisview; the static engine library, its headers and CMake files are for
# developers and stay out.
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
list(REMOVE_ITEM CPACK_COMPONENTS_ALL QTXWavelet)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  if(component STREQUAL "python")
    set(CPACK_COMPONENT_${upper}_GROUP PYTHON_MODULE)
  else()
    set(CPACK_COMPONENT_${upper}_GROUP VIEWER)
  endif()
endforeach()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs and the module link are read off them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_VIEWER_PACKAGE_NAME basisview)
set(CPACK_DEBIAN_VIEWER_PACKAGE_SECTION science)
# The window asks for Liberation Sans, which has the widths its layout was
# drawn for; without it DejaVu Sans stands in, which fontconfig always has.
# Qt's Wayland plugin lets the viewer run as a Wayland client in Wayland
# sessions; without it Qt runs it through XWayland.
set(CPACK_DEBIAN_VIEWER_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland")
set(CPACK_DEBIAN_VIEWER_DESCRIPTION [[
viewer of individual Daubechies wavelets
A desktop viewer of the orthonormal Daubechies wavelet basis, orders 1 to 30,
one function at a time: choose the order and the coefficient index with two
scroll bars and the curve is drawn at once, computed in 80-bit extended
precision by a ten-level inverse wavelet transform of 1024 samples.

The command-line companion basisdump writes the same functions, and the
Daubechies filters, as numbers (CSV, TSV or JSON, exact to the bit) or as
PNG and SVG pictures of the viewer's chart.]])

# An interpreter and a module it imports are no shared libraries, so the
# module's Python and numpy are named here, for the Python it was built for
# (where it is: a CPU without the x87 format builds no module).
if(TARGET qtxwavelet)
  get_directory_property(python_minor DIRECTORY ${PROJECT_SOURCE_DIR}/python DEFINITION Python_VERSION_MINOR)
  math(EXPR python_next_minor "${python_minor} + 1")
  set(python_package python3-qtxwavelet)
  set(CPACK_DEBIAN_PYTHON_MODULE_PACKAGE_NAME ${python_package})
  set(CPACK_DEBIAN_PYTHON_MODULE_PACKAGE_SECTION python)
  # The module calls numpy's C API: numpy's ABI, and a numpy whose API is at
  # least the headers', as dh_numpy3 would name them from numpy's own record.
  set(numpy_depends python3-numpy)
  if(EXISTS /usr/share/numpy3/versions)
    file(STRINGS /usr/share/numpy3/versions numpy_versions REGEX "^(abi|api-min-version) ")
    foreach(line IN LISTS numpy_versions)
      if(line MATCHES "^abi ([0-9]+)")
        set(numpy_abi ${CMAKE_MATCH_1})
      elseif(line MATCHES "^api-min-version (.+)$")
        set(numpy_api_min ${CMAKE_MATCH_1})
      endif()
    endforeach()
    set(numpy_depends "python3-numpy (>= ${numpy_api_min}), python3-numpy-abi${numpy_abi}")
  endif()
  # python3 also brings py3compile and py3clean, which the maintainer scripts run.
  set(CPACK_DEBIAN_PYTHON_MODULE_PACKAGE_DEPENDS
    "python3 (>= 3.${python_minor}), python3 (<< 3.${python_next_minor}), ${numpy_depends}")
  # The byte code is compiled on installation and removed before removal, as
  # for Debian's own Python packages; an import as root would otherwise leave
  # a __pycache__ folder that dpkg knows nothing of.
  set(python_scripts ${PROJECT_BINARY_DIR}/packaging/python-module)
  foreach(script postinst prerm)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/python-module.${script}.in ${python_scripts}/${script} @ONLY)
    list(APPEND CPACK_DEBIAN_PYTHON_MODULE_PACKAGE_CONTROL_EXTRA ${python_scripts}/${script})
  endforeach()
  # Maintainer scripts 0755, the other control files 0644, whatever the build's umask.
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
  set(CPACK_DEBIAN_PYTHON_MODULE_DESCRIPTION [[
Daubechies wavelet transforms in 80-bit precision for Python
The Python module qtxwavelet: the wavelet transform component of basisview,
forward and inverse fast wavelet transforms with the Daubechies filters of
orders 1 to 30, on numpy.longdouble arrays, bit for bit the C++ results.]])
endif()

include(CPack)
