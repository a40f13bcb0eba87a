# The browser game's site (SHARDFIT_WEB_SITE): the page (web/site), the program's script and wasm,
# and its data: the assets and the fonts, preloaded into the program's file system at /assets and
# /fonts. Any static server that sends the isolation headers (web/serve.mjs) can serve the folder.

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
  # page cannot make one while the main thread waits for it. The game runs at most 4 at once.
  "SHELL:-s PTHREAD_POOL_SIZE=8"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s ENVIRONMENT=web,worker"
  # Function names stay in the wasm, for stack traces.
  --profiling-funcs
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf")
# A changed asset makes the data again.
file(GLOB_RECURSE site_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET shardfit APPEND PROPERTY LINK_DEPENDS ${site_assets})

set(page_files index.html page.js page.css)
set(page_outputs)
foreach(f ${page_files})
  add_custom_command(OUTPUT ${site}/${f} COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/site/${f} ${site}/${f}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/site/${f} VERBATIM)
  list(APPEND page_outputs ${site}/${f})
endforeach()
add_custom_target(shardfit_page ALL DEPENDS ${page_outputs})
add_dependencies(shardfit shardfit_page)
