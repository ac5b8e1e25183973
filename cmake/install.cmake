# The installed tree (program, manual page, bash completion, copyright and
# changelog) and the Debian package that `make package` builds from it with
# `cpack -G DEB`.
include(GNUInstallDirs)

install(TARGETS zemu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The installed program goes without symbols, debug information and the
# compiler's notes; build/zemu keeps them for the debugger.
if(CMAKE_STRIP)
  install(CODE "
    set(zemu_installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/zemu\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\${zemu_installed}\" RESULT_VARIABLE zemu_strip_result)
    if(NOT zemu_strip_result EQUAL 0)
      message(FATAL_ERROR \"cannot strip \${zemu_installed}\")
    endif()")
endif()

# The manual page and the changelog are installed compressed, without a
# name or time stamp in the gzip header, so that two builds give the same
# bytes.
set(ZEMU_DOC_BUILD ${CMAKE_BINARY_DIR}/doc)
add_custom_command(
  OUTPUT ${ZEMU_DOC_BUILD}/zemu.1.gz ${ZEMU_DOC_BUILD}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEMU_DOC_BUILD}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/zemu.1 ${ZEMU_DOC_BUILD}/zemu.1
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${ZEMU_DOC_BUILD}/changelog
  COMMAND gzip -9nf ${ZEMU_DOC_BUILD}/zemu.1 ${ZEMU_DOC_BUILD}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/man/zemu.1 ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(zemu_docs ALL DEPENDS ${ZEMU_DOC_BUILD}/zemu.1.gz ${ZEMU_DOC_BUILD}/changelog.gz)

install(FILES ${ZEMU_DOC_BUILD}/zemu.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZEMU_DOC_BUILD}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/completion/zemu.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zemu)

# The changelog's latest entry names the version being packaged.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog ZEMU_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT ZEMU_CHANGELOG_TOP MATCHES "^zemu \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog has no entry for version ${PROJECT_VERSION} at its top")
endif()

# The install test runs the same cmake that configured this tree.
if(TARGET zemu_tests)
  target_compile_definitions(zemu_tests PRIVATE ZEMU_CMAKE_COMMAND="${CMAKE_COMMAND}")
endif()

# The package's maintainer: ZEMU_MAINTAINER when given (as in
# `make package ZEMU_MAINTAINER='Name <address>'`), else whoever builds it
# as Debian's tools know them (DEBFULLNAME and DEBEMAIL), else as git knows
# them, else the project's own address.
set(ZEMU_MAINTAINER "" CACHE STRING "The package's maintainer, as Name <address>")
set(zemu_maintainer "${ZEMU_MAINTAINER}")
if(NOT zemu_maintainer)
  set(zemu_name "")
  set(zemu_mail "")
  if(DEFINED ENV{DEBEMAIL})
    set(zemu_name "$ENV{DEBFULLNAME}")
    set(zemu_mail "$ENV{DEBEMAIL}")
  else()
    find_program(ZEMU_GIT git)
    if(ZEMU_GIT)
      execute_process(COMMAND ${ZEMU_GIT} config user.name WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE zemu_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      execute_process(COMMAND ${ZEMU_GIT} config user.email WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE zemu_mail OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(zemu_name AND zemu_mail MATCHES "^[^@<> ]+@[^@<> ]+\\.[^@<> ]+$")
    set(zemu_maintainer "${zemu_name} <${zemu_mail}>")
  else()
    set(zemu_maintainer "zemu maintainers <maintainers@users.noreply.c-seed-709220a0.example>")
  endif()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zemu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "zemu maintainers")
set(CPACK_PACKAGE_CONTACT "${zemu_maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${zemu_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert Japanese HTML pages to plain text")
set(CPACK_PACKAGE_DESCRIPTION
"zemu turns HTML documents in JIS, Shift_JIS, EUC-JP, UTF-16 or UTF-8 into
plain text in Shift_JIS, EUC-JP, ISO-2022-JP or UTF-8, for a text screen,
an editor or a printer. It finds the input's code by itself, and keeps
headings, paragraphs, lists, centred and right-aligned blocks, rules,
tables, the page title, image texts and link targets. It works on files
or as a filter.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The real library dependencies when dpkg-shlibdeps can find them, else the
# C and C++ run-time libraries that every build of zemu links.
find_program(ZEMU_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZEMU_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
