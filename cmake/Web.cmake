# The browser build (scripts/web): Emscripten with the libraries scripts/web built into its
# own sysroot. Only the game itself is built; tests and tools stay on the desktop.
set(APEX_BENCH OFF CACHE BOOL "" FORCE)
# The shipped content is packed into apexride.data and mounted here.
set(APEX_CONTENT_DIR "/content")
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/platform/web/compat)
# The game catches its own errors (a bad scene, a refused store): WebAssembly exceptions.
add_compile_options(-Wno-deprecated-experimental-coroutine -fwasm-exceptions)
# The page (platform/web/index.html) loads apexride.js, which fetches the wasm and the content.
set(CMAKE_EXECUTABLE_SUFFIX ".js")
add_link_options(
  -fwasm-exceptions
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall,addRunDependency,removeRunDependency
  -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/platform/web/library.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  # The GUI's fonts, where the desktop finds them (Debian's fonts-dejavu-core).
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
# What the link packs or reads besides objects: a change to any of them links again.
file(GLOB_RECURSE APEX_WEB_LINK_DEPENDS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
list(APPEND APEX_WEB_LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/library.js)
