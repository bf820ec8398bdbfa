# Installing and packaging. `cmake --install BUILD --prefix PREFIX` puts the game under PREFIX:
#   bin/tiptoe                                     the game (finds its assets as below)
#   share/tiptoe/assets/                           every bundled asset
#   share/applications/tiptoe.desktop              the desktop entry
#   share/icons/hicolor/256x256/apps/tiptoe.png    its icon (drawn by tools/icon)
#   share/man/man6/tiptoe.6                        the manual page (from the option table)
# The game looks for share/tiptoe/assets relative to its own executable, so the tree may be
# moved as a whole; TIPTOE_ASSETS points it elsewhere.
#
# `cpack` in a release build directory makes a Debian package of the same tree under /usr. Its
# library dependencies are computed from the executable by dpkg-shlibdeps; the packages it
# needs at run time without linking them (fonts for the text fallback, Mesa's GL drivers) are
# listed by hand.
if(TARGET tiptoe)
  install(TARGETS tiptoe RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/tiptoe/assets")
install(FILES "${CMAKE_BINARY_DIR}/tiptoe.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/tiptoe.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/tiptoe.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")

set(TIPTOE_PACKAGE_MAINTAINER "Tiptoe Tycoon developers <tiptoe-tycoon@users.noreply.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tiptoe-tycoon")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "One-finger 3-D stealth game: sneak past the guards")
set(CPACK_PACKAGE_CONTACT "${TIPTOE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk, fonts-dejavu-core, libgl1-mesa-dri, libegl-mesa0")
include(CPack)
