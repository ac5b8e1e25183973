# The hardening flags distributions build their programs with: checked
# variants of the C library's buffer functions, a stack protector, a
# position-independent executable and relocations that are resolved at
# start and then made read-only. -DZEMU_HARDEN=OFF builds without them.
option(ZEMU_HARDEN "Build with the usual distribution hardening flags" ON)

if(ZEMU_HARDEN)
  add_compile_options(-fstack-protector-strong -fPIE)
  add_link_options(-pie LINKER:-z,relro LINKER:-z,now)
  # The checked functions need optimisation, so only the optimised build
  # types get them. The sanitizer and fuzz builds go without: the
  # sanitizers check those calls themselves and miss the checked variants.
  if(NOT ZEMU_SANITIZE AND NOT ZEMU_FUZZ)
    add_compile_options(
      $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>
      $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  endif()
endif()
