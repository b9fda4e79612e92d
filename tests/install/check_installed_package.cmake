# Installs the engine into a staging prefix, builds examples/consumer against
# it with find_package, and checks that the installed library computes what
# the engine of the build tree computes, to the bit.
#
# Variables: BUILD_DIR, WORK_DIR, CONSUMER_SOURCE, GENERATOR, CXX_COMPILER,
# BUILD_TYPE, CONSUMER_FLAGS (may be empty), IN_TREE and FILTERS_IN_TREE
# (the in-tree builds of print_basis and print_filters).

function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}\n${errors}")
  endif()
endfunction()

set(staging ${WORK_DIR}/staging)
set(consumer_build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})

run_step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --component QTXWavelet --prefix ${staging})
# The public headers and nothing else: the fast step's header stays inside.
file(GLOB_RECURSE installed_headers RELATIVE ${staging} ${staging}/include/*)
list(SORT installed_headers)
set(public_headers include/QTXWavelet/QTX_coiflets.h include/QTXWavelet/QTX_daubechies.h
  include/QTXWavelet/QTX_dwt_step.h include/QTXWavelet/QTX_extended.h
  include/QTXWavelet/QTX_filter_families.h include/QTXWavelet/QTX_symlets.h
  include/QTXWavelet/QTX_wavelet.h include/QTXWavelet/QTX_wavelet_types.h)
if(NOT installed_headers STREQUAL public_headers)
  message(FATAL_ERROR "the install holds the headers '${installed_headers}', expected '${public_headers}'")
endif()

run_step("configuring the consumer" ${CMAKE_COMMAND}
  -S ${CONSUMER_SOURCE} -B ${consumer_build} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
  -DCMAKE_PREFIX_PATH=${staging}
  -DCMAKE_CXX_FLAGS=${CONSUMER_FLAGS}
  -DCMAKE_EXE_LINKER_FLAGS=${CONSUMER_FLAGS})

# The package must come from the staging prefix, not from anywhere else.
file(STRINGS ${consumer_build}/CMakeCache.txt found_at REGEX "^QTXWavelet_DIR:")
string(REGEX REPLACE "^[^=]*=" "" found_at "${found_at}")
file(REAL_PATH "${found_at}" found_at)
file(REAL_PATH "${staging}" staging_real)
string(FIND "${found_at}" "${staging_real}/" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "QTXWavelet was found at '${found_at}', outside the staging prefix ${staging_real}")
endif()

run_step("building the consumer" ${CMAKE_COMMAND} --build ${consumer_build})

# order index: the first basis functions, a wavelet of the finest level, the
# longest filters.
foreach(request "4;7" "1;3" "2;1" "30;1024")
  execute_process(COMMAND ${consumer_build}/print_basis ${request}
    RESULT_VARIABLE installed_status OUTPUT_VARIABLE installed ERROR_VARIABLE installed_errors)
  execute_process(COMMAND ${IN_TREE} ${request}
    RESULT_VARIABLE tree_status OUTPUT_VARIABLE tree)
  if(NOT installed_status EQUAL 0 OR NOT tree_status EQUAL 0)
    message(FATAL_ERROR "print_basis ${request}: installed ${installed_status}, in tree ${tree_status}\n${installed_errors}")
  endif()
  if(NOT installed STREQUAL tree)
    message(FATAL_ERROR "print_basis ${request} differs\ninstalled:\n${installed}\nin tree:\n${tree}")
  endif()
  message(STATUS "print_basis ${request}:\n${installed}")
endforeach()

# The step over any length through the installed header: an odd length in
# PyWavelets' default mode, and the longest filters over a short signal.
foreach(request "2;10;symmetric" "30;7;antireflect" "4;1000;periodization")
  execute_process(COMMAND ${consumer_build}/dwt_any_length ${request}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dwt_any_length ${request}: ${status}\n${output}${errors}")
  endif()
  message(STATUS "dwt_any_length ${request}:\n${output}")
endforeach()

# The filter families through the installed header: the longest filters,
# a Symlet, Haar, and an order the family lacks, refused in both the same way.
foreach(request "coif;17" "sym;8" "db;1" "coif;18")
  execute_process(COMMAND ${consumer_build}/print_filters ${request}
    RESULT_VARIABLE installed_status OUTPUT_VARIABLE installed ERROR_VARIABLE installed_errors)
  execute_process(COMMAND ${FILTERS_IN_TREE} ${request}
    RESULT_VARIABLE tree_status OUTPUT_VARIABLE tree ERROR_VARIABLE tree_errors)
  set(expected_status 0)
  if(request STREQUAL "coif;18")
    set(expected_status 2)
  endif()
  if(NOT installed_status EQUAL expected_status OR NOT tree_status EQUAL expected_status)
    message(FATAL_ERROR "print_filters ${request}: installed ${installed_status}, in tree ${tree_status}, "
                        "expected ${expected_status}\n${installed_errors}")
  endif()
  if(NOT installed STREQUAL tree OR NOT installed_errors STREQUAL tree_errors)
    message(FATAL_ERROR "print_filters ${request} differs\ninstalled:\n${installed}${installed_errors}\n"
                        "in tree:\n${tree}${tree_errors}")
  endif()
  message(STATUS "print_filters ${request}:\n${installed}${installed_errors}")
endforeach()
