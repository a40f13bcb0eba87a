# The browser build (emscripten through emcmake, SHARDFIT_PLATFORM=web).
#
# The C libraries come from scripts/web-deps (Debian's sources built with emscripten, cached outside
# the clone; SHARDFIT_WEB_DEPS names its prefix) and are linked statically: the browser has no
# dlopen of them. The header-only libraries are Debian's own, reached through a folder of links so
# that the host's other headers stay out of the browser build. The targets defined here carry the
# names the desktop build's find_package and pkg_check_modules give, so the layers' CMake files
# need no edit.

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "SHARDFIT_PLATFORM=web needs emscripten's toolchain: configure with emcmake cmake")
endif()
set(SHARDFIT_WEB_DEPS "" CACHE PATH "Prefix of the browser build's libraries (scripts/web-deps prints it)")
if(NOT EXISTS "${SHARDFIT_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in SHARDFIT_WEB_DEPS='${SHARDFIT_WEB_DEPS}': run scripts/web-deps")
endif()

# Threads: the game's workers (fonts, picture decoding, file releasing, ads) run on browser
# threads, which need the page to be cross-origin isolated (the server's COOP/COEP headers).
# Tail calls: a routine awaiting another hands over by a symmetric transfer, which clang compiles
# to a tail call. Exceptions: the settings readers and the standard library throw.
set(web_flags -pthread -fexceptions -mtail-call)
# EM_JS, the page's functions written in the program's sources, makes names with a dollar sign.
add_compile_options(${web_flags} $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>
  -Wno-dollar-in-identifier-extension)
add_link_options(${web_flags})

set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
foreach(dir nlohmann CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_include}/${dir} SYMBOLIC)
endforeach()
# Everywhere, as /usr/include is on the desktop; and the standard headers libc++ 13 lacks.
include_directories(SYSTEM ${web_include})
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/engine/src/platform/web/compat)

function(shardfit_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

set(web_lib ${SHARDFIT_WEB_DEPS}/lib)
set(web_inc ${SHARDFIT_WEB_DEPS}/include)
shardfit_web_library(nlohmann_json::nlohmann_json)
shardfit_web_library(CLI11::CLI11)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_include})
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${web_include})
shardfit_web_library(PkgConfig::PNG ${web_lib}/libpng16.a ${web_lib}/libz.a)
target_include_directories(PkgConfig::PNG SYSTEM INTERFACE ${web_inc})
shardfit_web_library(double-conversion::double-conversion ${web_lib}/libdouble-conversion.a)
target_include_directories(double-conversion::double-conversion SYSTEM INTERFACE ${web_inc})
# The core of SDL the engine links, and the whole set; in the browser both are static archives.
shardfit_web_library(PkgConfig::SDL2_CORE ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a ${web_lib}/libSDL2.a
  PkgConfig::PNG)
target_include_directories(PkgConfig::SDL2_CORE SYSTEM INTERFACE ${web_inc}/SDL2 ${web_inc})
shardfit_web_library(PkgConfig::SDL2 ${web_lib}/libSDL2_image.a ${web_lib}/libSDL2_mixer.a PkgConfig::SDL2_CORE)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${web_inc}/SDL2 ${web_inc})
# Neither a font lookup nor libcurl exists in the browser: the fonts ship with the assets and
# requests go through the browser's fetch.
shardfit_web_library(PkgConfig::FONTCONFIG)
shardfit_web_library(Threads::Threads)

# The site: the page, its script and styles, the program's script and wasm, and the packaged data
# (assets and fonts), into build/web/site (SHARDFIT_WEB_SITE).
set(SHARDFIT_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Folder the browser game's site is written to")
set(SHARDFIT_WEB_FONTS /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf")
