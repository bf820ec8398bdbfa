# Installing and packaging. `cmake --install BUILD --prefix PREFIX` puts the game under PREFIX:
#   games/tiptoe                                   the game (finds its assets as below)
#   share/tiptoe/assets/                           every bundled asset
#   share/applications/tiptoe.desktop              the desktop entry
#   share/icons/hicolor/NxN/apps/tiptoe.png        its icon, 16 to 512 pixels (drawn by tools/icon)
#   share/man/man6/tiptoe.6.gz                     the manual page (from the option table)
#   share/metainfo/….metainfo.xml                  the AppStream description software centres read
#   share/doc/tiptoe-tycoon/copyright              the game's and its libraries' notices, from the
#                                                  same copyright files as the licence page
#   share/doc/tiptoe-tycoon/changelog.gz           packaging/changelog, compressed
# The game looks for share/tiptoe/assets relative to its own executable, so the tree may be
# moved as a whole; TIPTOE_ASSETS points it elsewhere.
#
# `cpack` in a build directory of the `package` preset makes the Debian package of the same tree
# under /usr, with the executable stripped and its debug symbols in a -dbgsym package. Its
# library dependencies are computed from the executable by dpkg-shlibdeps; the packages it
# needs at run time without linking them (fonts for the text fallback, Mesa's GL drivers) are
# listed by hand.
set(TIPTOE_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/tiptoe-tycoon")
set(TIPTOE_METAINFO_ID "example.tiptoe_tycoon.TiptoeTycoon")

if(TARGET tiptoe)
  install(TARGETS tiptoe RUNTIME DESTINATION "${TIPTOE_INSTALL_GAMESDIR}")
endif()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/tiptoe/assets")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/tiptoe.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/tiptoe.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo"
        RENAME "${TIPTOE_METAINFO_ID}.metainfo.xml")

# The icon at every size a desktop asks for, drawn for each size rather than scaled.
set(icon_files "")
foreach(size 16 22 24 32 48 64 128 256 512)
  set(icon "${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/tiptoe.png")
  add_custom_command(OUTPUT "${icon}"
                     COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}"
                     COMMAND tiptoe-icon "${icon}" ${size}
                     DEPENDS tiptoe-icon VERBATIM)
  list(APPEND icon_files "${icon}")
  install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

# The copyright file comes from the installed packages' copyright files, as the licence page
# does; the changelog is compressed reproducibly (no name, no time stamp).
set(copyright "${CMAKE_BINARY_DIR}/packaging/copyright")
add_custom_command(OUTPUT "${copyright}"
                   COMMAND tiptoe-licenses --copyright "${copyright}"
                   DEPENDS tiptoe-licenses VERBATIM)
set(changelog "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${changelog}"
                   COMMAND gzip -9nc "${CMAKE_SOURCE_DIR}/packaging/changelog" > "${changelog}"
                   DEPENDS "${CMAKE_SOURCE_DIR}/packaging/changelog")
# Manual pages are installed compressed, as Debian policy asks.
set(manpage "${CMAKE_BINARY_DIR}/packaging/tiptoe.6.gz")
add_custom_command(OUTPUT "${manpage}"
                   COMMAND gzip -9nc "${CMAKE_BINARY_DIR}/tiptoe.6" > "${manpage}"
                   DEPENDS manpage "${CMAKE_BINARY_DIR}/tiptoe.6")
add_custom_target(packaging_files ALL
                  DEPENDS ${icon_files} "${copyright}" "${changelog}" "${manpage}")
install(FILES "${copyright}" "${changelog}" DESTINATION "${TIPTOE_DOC_DIR}")
install(FILES "${manpage}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

set(TIPTOE_PACKAGE_MAINTAINER "Tiptoe Tycoon developers <tiptoe-tycoon@users.noreply.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tiptoe-tycoon")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger 3-D stealth game: sneak past the guards")
# The summary above is the synopsis; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Steer a costumed character with the mouse, the keyboard or a gamepad past
guards that patrol each stage, pick up treasures that are both its life and
its score, and walk out through the exit door. A guard that sees the
character stops, turns to it and grows a catch zone; leave its sight in time
or lose points, and with them the costume.
.
Ten stages follow one another and repeat. The texts speak twenty languages,
chosen from the system's on the first start. The saved progress stays in
~/.local/share/tiptoe until tiptoe --forget deletes it.")
set(CPACK_PACKAGE_CONTACT "${TIPTOE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tiptoe-tycoon.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk, fonts-dejavu-core, libgl1-mesa-dri, libegl-mesa0")
# The executable's debug symbols are split off into tiptoe-tycoon-dbgsym and the package gets
# it stripped; this needs -g (the package preset builds RelWithDebInfo) and an unstripped
# install, so CPACK_STRIP_FILES stays off.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/FixDebugSymbolsPackage.cmake")
include(CPack)
