# Every third-party library comes from a Debian package; .ci/run and scripts/setup install them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(RAQM REQUIRED IMPORTED_TARGET raqm)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(CURL REQUIRED)
# The web view decodes page images a row at a time, scaling as it reads.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

# litehtml (the in-app web view's layout engine) and its HTML parser, gumbo, wired by hand: the
# package's own CMake files name gumbo loosely. Its headers must be read with LITEHTML_UTF8, as the
# library was built.
find_path(LITEHTML_INCLUDE_DIR litehtml.h PATH_SUFFIXES litehtml REQUIRED)
find_library(LITEHTML_LIBRARY litehtml REQUIRED)
find_library(GUMBO_LIBRARY gumbo REQUIRED)
add_library(litehtml INTERFACE)
target_include_directories(litehtml SYSTEM INTERFACE ${LITEHTML_INCLUDE_DIR})
target_compile_definitions(litehtml INTERFACE LITEHTML_UTF8)
target_link_libraries(litehtml INTERFACE ${LITEHTML_LIBRARY} ${GUMBO_LIBRARY})
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
find_package(ICU REQUIRED COMPONENTS uc i18n)

# Recast/Detour ship neither CMake nor pkg-config files.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(recast INTERFACE)
target_include_directories(recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast INTERFACE ${DetourCrowd_LIBRARY} ${Detour_LIBRARY} ${Recast_LIBRARY})

if(TIPTOE_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TIPTOE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The desktop family's services; the web build names its own (DependenciesWeb.cmake).
set(TIPTOE_HTTP_CLIENT CURL::libcurl)
set(TIPTOE_FONT_SERVICE PkgConfig::FONTCONFIG)
set(TIPTOE_SHAPING_REFERENCE PkgConfig::RAQM)
