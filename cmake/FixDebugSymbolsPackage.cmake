# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS). CPack writes the
# -dbgsym package's md5sums with its staging path, and gives it no documentation; Debian's own
# debug-symbol packages list their files relative to / and share the main package's
# documentation through a link. This rebuilds the .ddeb that way.
foreach(file IN LISTS CPACK_PACKAGE_FILES)
  if(NOT file MATCHES "\\.ddeb$")
    continue()
  endif()
  get_filename_component(name "${file}" NAME_WE)
  set(root "${CPACK_TOPLEVEL_DIRECTORY}/repack-${name}")
  file(REMOVE_RECURSE "${root}")
  execute_process(COMMAND dpkg-deb -R "${file}" "${root}" COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE payload LIST_DIRECTORIES false RELATIVE "${root}" "${root}/usr/*")
  set(sums "")
  foreach(path IN LISTS payload)
    # Symbol files are data, not programs.
    file(CHMOD "${root}/${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 "${root}/${path}" sum)
    string(APPEND sums "${sum}  ${path}\n")
  endforeach()
  file(WRITE "${root}/DEBIAN/md5sums" "${sums}")
  file(MAKE_DIRECTORY "${root}/usr/share/doc")
  file(CREATE_LINK "${CPACK_PACKAGE_NAME}" "${root}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym"
       SYMBOLIC)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${root}" "${file}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${root}")
endforeach()
