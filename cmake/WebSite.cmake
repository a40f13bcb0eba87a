# The browser game's site (SHARDFIT_WEB_SITE): the page (web/site), the program's script and wasm,
# and its data in two packages for the program's file system:
# - shardfit.data, preloaded before the program starts: what the first screens need (the catalogue,
#   the levels, the icons, the packs' covers, each pack's first level picture) and the fonts;
# - shardfit-pictures.data with its loader shardfit-pictures.js: the other level pictures, which the
#   page fetches after the first frame into the same /assets/textures folders. Until a picture is
#   there the board shows its pack's cover.
# Any static server that sends the isolation headers (web/serve.mjs) can serve the folder.

set(site ${SHARDFIT_WEB_SITE})
set(fonts ${SHARDFIT_WEB_FONTS})
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${fonts}/${font})
    message(FATAL_ERROR "${fonts}/${font} is missing (fonts-dejavu-core): run scripts/setup")
  endif()
endforeach()

set_target_properties(shardfit PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site})
target_link_options(shardfit PRIVATE
  # Threads run in a pool made at start: a thread the game starts must find one ready, since the
  # page cannot make one while the main thread waits for it. At start the game runs up to eight at
  # once (the font lookup, the pictures' decoders, the ad SDK, the save writer): twice that.
  "SHELL:-s PTHREAD_POOL_SIZE=16"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s ENVIRONMENT=web,worker"
  # Function names stay in the wasm, for stack traces.
  --profiling-funcs
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")

# Every asset but the level pictures after each pack's first goes into the first package.
set(assets ${PROJECT_SOURCE_DIR}/assets)
file(GLOB_RECURSE site_assets CONFIGURE_DEPENDS ${assets}/*)
set(first_assets)
set(later_files)
set(later_pictures)
foreach(file ${site_assets})
  file(RELATIVE_PATH relative ${assets} ${file})
  if(relative MATCHES "^textures/[^/]+/[0-9][0-9]\\.png$" AND NOT relative MATCHES "/01\\.png$")
    list(APPEND later_files ${file})
    list(APPEND later_pictures ${file}@/assets/${relative})
  else()
    list(APPEND first_assets ${file})
    target_link_options(shardfit PRIVATE "SHELL:--preload-file ${file}@/assets/${relative}")
  endif()
endforeach()
# A changed asset makes the data again.
set_property(TARGET shardfit APPEND PROPERTY LINK_DEPENDS ${first_assets})

set(pictures_data ${site}/shardfit-pictures.data)
set(pictures_js ${site}/shardfit-pictures.js)
add_custom_command(OUTPUT ${pictures_data} ${pictures_js}
  COMMAND python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${pictures_data} --preload ${later_pictures}
    --js-output=${pictures_js} --no-node
  DEPENDS ${later_files} COMMENT "Packaging the level pictures the page loads after the first frame" VERBATIM)
add_custom_target(shardfit_pictures ALL DEPENDS ${pictures_data} ${pictures_js})
add_dependencies(shardfit shardfit_pictures)

set(page_files index.html page.js page.css)
set(page_outputs)
foreach(f ${page_files})
  add_custom_command(OUTPUT ${site}/${f} COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/site/${f} ${site}/${f}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/site/${f} VERBATIM)
  list(APPEND page_outputs ${site}/${f})
endforeach()
add_custom_target(shardfit_page ALL DEPENDS ${page_outputs})
add_dependencies(shardfit shardfit_page)
