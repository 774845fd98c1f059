# ASan and UBSan on every target of the build when ZORVIK_SANITIZE is on. A
# fuzzing build has them too, and coverage feedback for libFuzzer in every
# target, so that the fuzzer learns from the library's branches as well.
add_library(zorvik_sanitizers INTERFACE)
if(ZORVIK_SANITIZE OR ZORVIK_FUZZ)
  set(_zorvik_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(zorvik_sanitizers INTERFACE ${_zorvik_san})
  target_link_options(zorvik_sanitizers INTERFACE ${_zorvik_san})
  # A Debug build keeps its asserts; -O1 makes its instrumented code about
  # twice as quick to compile as -O2 and far quicker to run than -O0.
  target_compile_options(zorvik_sanitizers INTERFACE $<$<CONFIG:Debug>:-O1>)
endif()
if(ZORVIK_FUZZ)
  target_compile_options(zorvik_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()
