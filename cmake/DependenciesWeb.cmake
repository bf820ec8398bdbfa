# The web build's libraries: each built for WebAssembly by scripts/web/build-deps from the
# Debian source package of the desktop's version, in a prefix of its own; header-only ones are
# the desktop's packages. The targets carry the desktop's names, so modules declare their
# dependencies once.
if(NOT TIPTOE_WEB_DEPS OR NOT EXISTS "${TIPTOE_WEB_DEPS}")
  message(FATAL_ERROR "the web build needs its libraries: run scripts/setup web")
endif()
include("${TIPTOE_WEB_DEPS}")

function(web_library target prefix)
  cmake_parse_arguments(W "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(includes "${prefix}/include")
  foreach(sub ${W_INCLUDES})
    list(APPEND includes "${prefix}/include/${sub}")
  endforeach()
  set(libs "")
  foreach(lib ${W_LIBS})
    list(APPEND libs "${prefix}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                             INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
# Header-only libraries: the desktop packages' headers, each folder on its own so that nothing
# else of the system's include folder is seen.
foreach(header nlohmann glm)
  set(dir "${CMAKE_BINARY_DIR}/header-only/${header}")
  file(MAKE_DIRECTORY "${dir}")
  file(CREATE_LINK "${TIPTOE_WEB_HEADER_ONLY}/${header}" "${dir}/${header}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/header-only/nlohmann")
add_library(glm::glm INTERFACE IMPORTED GLOBAL)
set_target_properties(glm::glm PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/header-only/glm")

web_library(SDL2::SDL2 "${TIPTOE_WEB_PREFIX_SDL2}" LIBS SDL2 INCLUDES SDL2)
web_library(PkgConfig::SDL2_MIXER "${TIPTOE_WEB_PREFIX_SDL2_MIXER}" LIBS SDL2_mixer INCLUDES SDL2)
web_library(PkgConfig::BULLET "${TIPTOE_WEB_PREFIX_BULLET}"
            LIBS BulletDynamics BulletCollision LinearMath INCLUDES bullet)
web_library(recast "${TIPTOE_WEB_PREFIX_RECAST}" LIBS DetourCrowd Detour Recast
            INCLUDES recastnavigation)
web_library(PkgConfig::FREETYPE "${TIPTOE_WEB_PREFIX_FREETYPE}" LIBS freetype INCLUDES freetype2)
web_library(PkgConfig::HARFBUZZ "${TIPTOE_WEB_PREFIX_HARFBUZZ}" LIBS harfbuzz INCLUDES harfbuzz)
web_library(PkgConfig::FRIBIDI "${TIPTOE_WEB_PREFIX_FRIBIDI}" LIBS fribidi INCLUDES fribidi)
web_library(SQLite::SQLite3 "${TIPTOE_WEB_PREFIX_SQLITE}" LIBS sqlite3)
web_library(PkgConfig::STB "${TIPTOE_WEB_PREFIX_STB}" LIBS stb INCLUDES stb)
web_library(ICU::uc "${TIPTOE_WEB_PREFIX_ICU}" LIBS icuuc icudata)
web_library(ICU::i18n "${TIPTOE_WEB_PREFIX_ICU}" LIBS icui18n icuuc icudata)
web_library(PNG::PNG "${TIPTOE_WEB_PREFIX_LIBPNG}" LIBS png16)
set_property(TARGET PNG::PNG APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             "${TIPTOE_WEB_PREFIX_ZLIB}/lib/libz.a")
set_property(TARGET PNG::PNG APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
             "${TIPTOE_WEB_PREFIX_ZLIB}/include")
web_library(JPEG::JPEG "${TIPTOE_WEB_PREFIX_LIBJPEG}" LIBS jpeg)
web_library(litehtml "${TIPTOE_WEB_PREFIX_LITEHTML}" LIBS litehtml INCLUDES litehtml)
set_property(TARGET litehtml APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             "${TIPTOE_WEB_PREFIX_GUMBO}/lib/libgumbo.a")
set_property(TARGET litehtml APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
             "${TIPTOE_WEB_PREFIX_GUMBO}/include")
set_property(TARGET litehtml PROPERTY INTERFACE_COMPILE_DEFINITIONS LITEHTML_UTF8)
set_property(TARGET PkgConfig::FREETYPE APPEND PROPERTY INTERFACE_LINK_LIBRARIES PkgConfig::HARFBUZZ
             "${TIPTOE_WEB_PREFIX_ZLIB}/lib/libz.a")

# GL is the browser's WebGL 2 through emscripten's GLES 3 headers; engine code includes epoxy.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::EPOXY PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_SOURCE_DIR}/cmake/web/include")

# The desktop's system services have no counterpart here: the web family brings its own
# backends (engine/backends/web) in place of the files that use these.
set(TIPTOE_HTTP_CLIENT "")
set(TIPTOE_FONT_SERVICE "")
set(TIPTOE_SHAPING_REFERENCE "")
