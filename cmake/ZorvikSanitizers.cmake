# ASan and UBSan on every target of the build when ZORVIK_SANITIZE is on.
add_library(zorvik_sanitizers INTERFACE)
if(ZORVIK_SANITIZE)
  set(_zorvik_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(zorvik_sanitizers INTERFACE ${_zorvik_san})
  target_link_options(zorvik_sanitizers INTERFACE ${_zorvik_san})
endif()
