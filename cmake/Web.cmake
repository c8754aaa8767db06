# The browser build (scripts/web): Emscripten with the libraries scripts/web built into its
# own sysroot. Only the game itself is built; tests and tools stay on the desktop.
set(APEX_BENCH OFF CACHE BOOL "" FORCE)
# The shipped content is packed into apexride.data and mounted here.
set(APEX_CONTENT_DIR "/content")
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/platform/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
set(CMAKE_EXECUTABLE_SUFFIX ".html")
add_link_options(
  -sALLOW_MEMORY_GROWTH=1
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
