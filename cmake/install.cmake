# The installed tree (program and manual page) and the Debian package that
# `make package` builds from it with `cpack -G DEB`.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/man/zemu.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The install test runs the same cmake that configured this tree.
if(TARGET zemu_tests)
  target_compile_definitions(zemu_tests PRIVATE ZEMU_CMAKE_COMMAND="${CMAKE_COMMAND}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zemu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zemu maintainers")
set(CPACK_PACKAGE_CONTACT "zemu maintainers <zemu@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "zemu maintainers <zemu@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert Japanese HTML pages to Shift_JIS plain text")
set(CPACK_PACKAGE_DESCRIPTION
"zemu turns HTML documents in JIS, Shift_JIS, EUC-JP, UTF-16 or UTF-8 into
Shift_JIS text with CR LF line ends, for a text screen, an editor or a
printer. It keeps headings, paragraphs, lists, centred and right-aligned
blocks, rules, tables, the page title, image texts and link targets, and
works on files or as a filter.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# The real library dependencies when dpkg-shlibdeps can find them, else the
# C and C++ run-time libraries that every build of zemu links.
find_program(ZEMU_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZEMU_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
