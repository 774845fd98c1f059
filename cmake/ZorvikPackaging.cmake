# The CMake package of the decoder library, and the Debian package of the whole tool.
include(CMakePackageConfigHelpers)

set(ZORVIK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zorvik)
install(EXPORT zorvikTargets NAMESPACE zorvik:: DESTINATION ${ZORVIK_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zorvikConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/zorvikConfig.cmake INSTALL_DESTINATION ${ZORVIK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zorvikConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zorvikConfig.cmake ${PROJECT_BINARY_DIR}/zorvikConfigVersion.cmake
        DESTINATION ${ZORVIK_CMAKE_DIR})

# The Debian package is Zorvik's own; a project that embeds Zorvik packages itself.
if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_PACKAGE_NAME zorvik)
  set(CPACK_PACKAGE_VENDOR "Zorvik")
  set(CPACK_PACKAGE_CONTACT "Zorvik developers <dev@zorvik.invalid>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Analyser of wired M-Bus meter answers (REQ_UD2 long frames)")
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(ZORVIK_BUILD_TOOLS)
    # The window's stand-in for its Windows font; Qt's dialogs and menus in Russian.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
  endif()
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  include(CPack)
endif()
