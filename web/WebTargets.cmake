# The browser build's programs: the game's page (faremeter.html, .js, .wasm, .data) and the
# headless game for node, which plays the play scripts with the same WebAssembly build of the game.
file(GLOB_RECURSE WINDOW_SOURCES CONFIGURE_DEPENDS src/platform/backend/*.cpp)
list(FILTER WINDOW_SOURCES EXCLUDE REGEX ".*Desktop\\.cpp$")
add_library(fm_window STATIC ${WINDOW_SOURCES} src/app/WindowRun.cpp src/app/MainLoopWeb.cpp)
target_link_libraries(fm_window PUBLIC fm_app fm_web_sdl2)

set(FM_WEB_COMMON_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)

# The page. The models go in as they are; the fonts only with the glyphs the game draws
# (web/subset-fonts.sh), which is most of the data's size otherwise.
set(FM_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
add_custom_command(OUTPUT ${FM_WEB_FONTS}/DejaVuSans.ttf ${FM_WEB_FONTS}/DejaVuSans-Bold.ttf
  COMMAND ${CMAKE_SOURCE_DIR}/web/subset-fonts.sh ${FM_WEB_FONTS}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/subset-fonts.sh)
add_custom_target(fm_web_fonts DEPENDS ${FM_WEB_FONTS}/DejaVuSans.ttf ${FM_WEB_FONTS}/DejaVuSans-Bold.ttf)

add_executable(faremeter src/app/main.cpp)
add_dependencies(faremeter fm_web_fonts)
target_link_libraries(faremeter PRIVATE fm_window)
file(GLOB FM_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.glb ${CMAKE_SOURCE_DIR}/assets/*/*.glb
  ${CMAKE_SOURCE_DIR}/assets/*/*.ogg ${CMAKE_SOURCE_DIR}/assets/*.ogg)
set_target_properties(faremeter PROPERTIES SUFFIX ".js" LINK_DEPENDS "${FM_WEB_ASSETS};${CMAKE_SOURCE_DIR}/web/page/shell.js")
target_link_options(faremeter PRIVATE ${FM_WEB_COMMON_LINK}
  -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal -lidbfs.js
  -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sMODULARIZE=0
  -sEXPORTED_FUNCTIONS=_main,_fm_page_query,_fm_page_hidden,_fm_page_back,_fm_page_motion,_fm_page_motion_denied
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page/shell.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/src"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/fixtures"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/manifest.json"
  "SHELL:--preload-file ${FM_WEB_FONTS}@/usr/share/fonts/truetype/dejavu")

# The headless game for node: it reads and writes the host's files as they are (play scripts,
# data directories, the models in the source tree).
add_executable(faremeter-node src/app/main.cpp)
target_link_libraries(faremeter-node PRIVATE fm_app)
# The screenshot writer holds the PNG encoder that tinygltf links against.
target_sources(faremeter-node PRIVATE src/app/NoWindowRun.cpp src/platform/backend/PngWriter.cpp)
set_target_properties(faremeter-node PROPERTIES SUFFIX ".js")
target_link_options(faremeter-node PRIVATE ${FM_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The page's own files next to the program.
add_custom_command(TARGET faremeter POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/web/page/static ${CMAKE_BINARY_DIR}
  COMMAND ${CMAKE_SOURCE_DIR}/web/stamp-offline-copy.sh ${CMAKE_BINARY_DIR})
