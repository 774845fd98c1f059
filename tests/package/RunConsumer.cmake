# Installs the build into a scratch prefix, then builds and runs a consumer against it.
# The consumer cannot find Qt: the decoder's package must not need it.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix COMMAND_ERROR_IS_FATAL ANY
                OUTPUT_QUIET)

# Users see the decoder's public headers and nothing else of its sources.
file(GLOB_RECURSE installed_headers RELATIVE ${WORK}/prefix/include ${WORK}/prefix/include/*)
file(GLOB_RECURSE public_headers RELATIVE ${PUBLIC_INCLUDE} ${PUBLIC_INCLUDE}/*)
list(SORT installed_headers)
list(SORT public_headers)
if(NOT installed_headers STREQUAL public_headers)
  message(FATAL_ERROR "installed headers '${installed_headers}', public headers '${public_headers}'")
endif()

# A cross build hands its toolchain on, and finds packages only below the
# staging prefix; its consumer runs under the build's emulator (Wine).
set(configure -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_CXX_COMPILER=${CXX})
if(TOOLCHAIN)
  list(APPEND configure --toolchain ${TOOLCHAIN} -DCMAKE_STAGING_PREFIX=${WORK}/prefix)
endif()
if(FLAGS)
  list(APPEND configure "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build ${configure} COMMAND_ERROR_IS_FATAL ANY
                OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${EMULATOR} ${WORK}/build/consumer${EXE_SUFFIX} OUTPUT_VARIABLE printed
                COMMAND_ERROR_IS_FATAL ANY)
# Standard output in text mode ends lines with CR LF on Windows.
string(REPLACE "\r\n" "\n" printed "${printed}")
if(NOT printed STREQUAL "1 Темп-ра подачи 21.49\n")
  message(FATAL_ERROR "consumer printed '${printed}'")
endif()
