# cmake -DGENERATOR=<gen_x> -DGENERATED=<file> -DCOMMITTED=<file> -DREGENERATE=<target>
#       -P CompareGeneratedTable.cmake
#
# Fails if the generator fails any of its own checks or if its output differs
# from the committed table in any byte.
foreach(var GENERATOR GENERATED COMMITTED REGENERATE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE ${GENERATED})
execute_process(COMMAND ${GENERATOR} ${GENERATED} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${status})")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GENERATED} ${COMMITTED}
  RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR
    "${COMMITTED} differs from the generator's output ${GENERATED}.\n"
    "If the generator was changed on purpose, rebuild the table with\n"
    "  cmake --build <build-dir> --target ${REGENERATE}")
endif()
