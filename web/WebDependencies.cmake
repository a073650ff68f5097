# The browser build's libraries, under the names the native build finds them by, so that the
# targets above are the same for both. SDL2, Bullet and SQLite come from web/build-deps.sh (built
# from Debian's sources with emscripten, cached); the header-only libraries are Debian's own, seen
# through a folder of links, since the system's /usr/include as a whole would shadow emscripten's
# C library; tinygltf (a shared library in Debian) is compiled in from its header.
if(NOT FM_WEB_DEPS)
  message(FATAL_ERROR "set FM_WEB_DEPS to the prefix that web/build-deps.sh printed (make web does)")
endif()

set(FM_WEB_HEADERS ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${FM_WEB_HEADERS})
foreach(entry glm nlohmann CLI stb tiny_gltf.h stb/stb_image.h stb/stb_image_write.h stb/stb_vorbis.c)
  get_filename_component(link_name ${entry} NAME)
  if(EXISTS /usr/include/${entry} AND NOT EXISTS ${FM_WEB_HEADERS}/${link_name})
    file(CREATE_LINK /usr/include/${entry} ${FM_WEB_HEADERS}/${link_name} SYMBOLIC)
  endif()
endforeach()

add_library(fm_web_headers INTERFACE)
target_include_directories(fm_web_headers SYSTEM INTERFACE ${FM_WEB_HEADERS})

add_library(glm::glm ALIAS fm_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS fm_web_headers)
add_library(CLI11::CLI11 ALIAS fm_web_headers)
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${FM_WEB_DEPS}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${FM_WEB_DEPS}/include)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FM_WEB_DEPS}/include/bullet
  INTERFACE_LINK_LIBRARIES "${FM_WEB_DEPS}/lib/libBulletDynamics.a;${FM_WEB_DEPS}/lib/libBulletCollision.a;${FM_WEB_DEPS}/lib/libLinearMath.a")

add_library(fm_web_sdl2 INTERFACE)
target_include_directories(fm_web_sdl2 SYSTEM INTERFACE ${FM_WEB_DEPS}/include/SDL2)
target_link_libraries(fm_web_sdl2 INTERFACE ${FM_WEB_DEPS}/lib/libSDL2.a)

add_library(fm_tinygltf STATIC web/TinyGltf.cpp)
target_link_libraries(fm_tinygltf PUBLIC fm_web_headers)
add_library(TinyGLTF::TinyGLTF ALIAS fm_tinygltf)

# Exceptions as the desktop has them (the loaders and the script runner catch parse errors), as
# WebAssembly's own: emscripten's JavaScript exceptions route every call that may throw through a
# JavaScript trampoline, which made loading a level half as fast again.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Debian's emscripten is clang 14, whose coroutines are only std::experimental's; it warns at every
# coroutine that those go away in clang 15, which is not the compiler this build has.
add_compile_options(-Wno-deprecated-experimental-coroutine)
