# Warnings for Zorvik's own targets only; linked PRIVATE so they never reach users of the library.
add_library(zorvik_warnings INTERFACE)
if(MSVC)
  target_compile_options(zorvik_warnings INTERFACE /W4 /permissive- /utf-8)
else()
  target_compile_options(zorvik_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                   -Wno-sign-conversion -Wnon-virtual-dtor)
endif()
