# The browser platform (SHARDFIT_PLATFORM=web, through emcmake; the libraries from cmake/Web.cmake):
# the SDL side as on the desktop, on SDL's emscripten drivers (WebGL, Web Audio, the page's touch
# and keys), and this folder for what is the page's own: the frame loop, the player's folder on
# IndexedDB, the shipped fonts, requests through fetch(), stack traces, the linked SDL libraries.
file(GLOB web_srcs CONFIGURE_DEPENDS ${platform}/web/*.cpp)
list(REMOVE_ITEM web_srcs ${platform}/web/StackTrace.cpp)
target_sources(orvane_engine_base PRIVATE ${platform}/web/StackTrace.cpp)
target_sources(orvane_engine PRIVATE ${sdl_srcs} ${web_srcs})
target_link_libraries(orvane_engine PRIVATE PkgConfig::SDL2 PkgConfig::PNG)
# What the program needs of emscripten's runtime: IndexedDB behind a folder, the file system and
# the run dependencies for the page's start (page.js), malloc and free for fetch() answers.
target_link_options(orvane_engine INTERFACE -lidbfs.js
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency']"
  "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  # SDL's audio driver calls these two of emscripten's JavaScript library from its own script
  # (from a file: a shell would read their dollar signs).
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json")
file(WRITE ${CMAKE_BINARY_DIR}/web-library-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
