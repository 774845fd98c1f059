# Installs the build into a scratch prefix, then builds and runs a consumer against it.
# The consumer cannot find Qt: the decoder's package must not need it.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix COMMAND_ERROR_IS_FATAL ANY
                OUTPUT_QUIET)

# Users see the decoder's public headers and nothing else of its sources.
file(GLOB_RECURSE installed_headers RELATIVE ${WORK}/prefix/include ${WORK}/prefix/include/*)
list(TRANSFORM PUBLIC_HEADERS PREPEND zorvik/)
list(SORT installed_headers)
list(SORT PUBLIC_HEADERS)
if(NOT installed_headers STREQUAL PUBLIC_HEADERS)
  message(FATAL_ERROR "installed headers '${installed_headers}', public headers '${PUBLIC_HEADERS}'")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DCMAKE_PREFIX_PATH=${WORK}/prefix
                        -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
                        -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
                COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${WORK}/build/consumer OUTPUT_VARIABLE printed COMMAND_ERROR_IS_FATAL ANY)
if(NOT printed STREQUAL "1 Темп-ра подачи 21.49\n")
  message(FATAL_ERROR "consumer printed '${printed}'")
endif()
