# GoogleTest for the test suites: the installed one, or, when
# ZORVIK_GTEST_SOURCE names its sources (Debian's googletest package puts them
# in /usr/src/googletest), built here with the rest. A cross build needs the
# latter: the build machine's library does not run on the target.
set(ZORVIK_GTEST_SOURCE "" CACHE PATH "Build GoogleTest from these sources instead of using an installed one")
if(ZORVIK_GTEST_SOURCE)
  set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock along with GoogleTest")
  set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest with Zorvik")
  add_subdirectory(${ZORVIK_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
