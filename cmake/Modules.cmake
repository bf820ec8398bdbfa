# engine_module(NAME FOLDERS f... DEPS d...)
# One static library per engine module, built from every .cpp under its folders. Modules link
# only what they declare, so an include across a wrong boundary fails to build.
function(engine_module name)
  cmake_parse_arguments(M "" "" "FOLDERS;DEPS" ${ARGN})
  set(sources "")
  foreach(folder ${M_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/engine/${folder}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  # Backends of the other build family stay out (see TIPTOE_FAMILY_EXCLUDE in engine/).
  foreach(pattern ${TIPTOE_FAMILY_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(engine_${name} STATIC ${sources})
  target_include_directories(engine_${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(engine_${name} PUBLIC ${M_DEPS})
  target_compile_definitions(engine_${name} PUBLIC TIPTOE_ASSET_DIR="${TIPTOE_ASSET_DIR}"
                                                   TIPTOE_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                   TIPTOE_INSTALLED_ASSETS="${TIPTOE_INSTALLED_ASSETS}"
                                                   TIPTOE_VERSION="${PROJECT_VERSION}")
  if(NOT sources)
    # An empty module still has to be a linkable target for its dependants.
    target_sources(engine_${name} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
endfunction()

# tiptoe_tests(NAME FOLDER LIBS...)
# One test program per source area, so that a broken area does not stop the others from building.
function(tiptoe_tests name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(test_${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(test_${name} PRIVATE TIPTOE_TEST_DIR="${CMAKE_SOURCE_DIR}/tests"
                                                  TIPTOE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
