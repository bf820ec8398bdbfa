# Headers are named from the source root ("engine/core/Log.h"), but a library's include path
# holds only the folders it owns: each target gets a tree of its own in the build directory with
# links to just those folders (or files), and sees the trees of the libraries it links. A header
# of a library that is not linked is not found, so a wrong include fails to build.

# tiptoe_expose(TARGET [PUBLIC|PRIVATE] [FOLDERS f...] [FILES_IN d...] [FILES h...])
#   FOLDERS   folders exposed whole, subfolders included;
#   FILES_IN  the headers directly in these folders, not their subfolders (app/ without app/host/);
#   FILES     single headers (the named seams upward).
function(tiptoe_expose target)
  cmake_parse_arguments(E "PRIVATE" "" "FOLDERS;FILES_IN;FILES" ${ARGN})
  set(scope PUBLIC)
  set(tree "${CMAKE_BINARY_DIR}/include/${target}")
  if(E_PRIVATE)
    set(scope PRIVATE)
    set(tree "${tree}-private")
  endif()
  set(links ${E_FOLDERS})
  foreach(folder ${E_FILES_IN})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/${folder}/*.h")
    list(APPEND links ${headers})
  endforeach()
  list(APPEND links ${E_FILES})
  file(REMOVE_RECURSE "${tree}")
  foreach(entry ${links})
    if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${entry}")
      message(FATAL_ERROR "${target} exposes ${entry}, which does not exist")
    endif()
    get_filename_component(parent "${tree}/${entry}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${entry}" "${tree}/${entry}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} "${tree}")
endfunction()

# tiptoe_library(NAME SOURCES_IN d... [SKIP regex...] DEPS d...)
# A static library from every .cpp under its folders (SKIP drops paths matching a pattern).
function(tiptoe_library name)
  cmake_parse_arguments(L "" "" "SOURCES_IN;SKIP;DEPS" ${ARGN})
  set(sources "")
  foreach(folder ${L_SOURCES_IN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  # SKIP, and the other build family's backends (TIPTOE_FAMILY_EXCLUDE, set at the top).
  foreach(pattern ${L_SKIP} ${TIPTOE_FAMILY_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    # An empty library still has to be a linkable target for its dependants.
    set(sources "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# engine_module(NAME FOLDERS f... DEPS d...)
# One static library per engine module, built from and exposing its folders under engine/.
function(engine_module name)
  cmake_parse_arguments(M "" "" "FOLDERS;DEPS" ${ARGN})
  set(folders "")
  foreach(folder ${M_FOLDERS})
    list(APPEND folders "engine/${folder}")
  endforeach()
  tiptoe_library(engine_${name} SOURCES_IN ${folders} DEPS ${M_DEPS})
  tiptoe_expose(engine_${name} FOLDERS ${folders})
  target_compile_definitions(engine_${name} PUBLIC TIPTOE_ASSET_DIR="${TIPTOE_ASSET_DIR}"
                                                   TIPTOE_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                   TIPTOE_INSTALLED_ASSETS="${TIPTOE_INSTALLED_ASSETS}"
                                                   TIPTOE_VERSION="${PROJECT_VERSION}")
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
                                                  TIPTOE_TEST_ASSET_DIR="${TIPTOE_TEST_ASSET_DIR}"
                                                  TIPTOE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TARGET test_assets)
    add_dependencies(test_${name} test_assets)
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
