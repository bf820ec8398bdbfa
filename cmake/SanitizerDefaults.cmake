# tiptoe_sanitizer_defaults(): gives every executable defined so far the sanitiser runtime's
# default options (SanitizerDefaults.cpp). Called once, after every directory has been added, so
# that an executable defined anywhere, now or later, gets them without asking.
function(tiptoe_sanitizer_defaults)
  add_library(sanitizer_defaults OBJECT "${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp")
  set(pending "${CMAKE_SOURCE_DIR}")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_link_libraries(${target} PRIVATE sanitizer_defaults)
      endif()
    endforeach()
  endwhile()
endfunction()
