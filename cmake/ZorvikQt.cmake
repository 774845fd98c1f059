# The Qt programs need Qt 6; without it, say how to build the decoder alone
# rather than leave the reader with find_package's own complaint.
find_package(Qt6 QUIET COMPONENTS Core Widgets Network SerialPort)
if(NOT Qt6_FOUND)
  message(FATAL_ERROR "Qt 6 (Core, Widgets, Network, SerialPort) was not found, and ZORVIK_BUILD_TOOLS is ON. Install Qt 6 "
                      "(on Debian: qt6-base-dev qt6-serialport-dev) and point CMAKE_PREFIX_PATH at it, or configure with "
                      "-DZORVIK_BUILD_TOOLS=OFF to build the decoder library alone.")
endif()
