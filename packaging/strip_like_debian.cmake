# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged packages, before they
# are built: strips every ELF file as Debian's dh_strip does. Plain strip
# would keep the compiler's .comment section and the .note section, which
# lintian reports as unneeded. A shared object (the Python module) keeps the
# symbols it needs to be loaded.
if(NOT CPACK_BASISVIEW_STRIP)
  message(FATAL_ERROR "no strip program was found when the build was configured: the .deb cannot be "
                      "stripped (binutils has it)")
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  set(options --remove-section=.comment --remove-section=.note)
  if(file MATCHES "\\.so$")
    list(APPEND options --strip-unneeded)
  endif()
  execute_process(COMMAND "${CPACK_BASISVIEW_STRIP}" ${options} "${file}"
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "stripping ${file} failed (${status}): ${errors}")
  endif()
endforeach()
