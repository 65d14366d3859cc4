# The web player built with the program: the web preset's configuration of this same source in a
# build folder of its own (emscripten is a cross compiler, so it cannot share this build), limited
# to the player itself; the standard show and sounds come from this build's assets.
include(ExternalProject)
get_filename_component(emcc_real ${VELMORA_EMCC} REALPATH)
get_filename_component(emscripten_dir ${emcc_real} DIRECTORY)
set(emscripten_toolchain ${emscripten_dir}/cmake/Modules/Platform/Emscripten.cmake)
if(NOT EXISTS ${emscripten_toolchain})
  message(FATAL_ERROR "VELMORA_WEB_PLAYER: no ${emscripten_toolchain} beside ${VELMORA_EMCC}; "
                      "install emscripten or configure with -DVELMORA_WEB_PLAYER=OFF")
endif()
set(VELMORA_WEB_PLAYER_DIR ${CMAKE_BINARY_DIR}/web-player/site)
set(web_player_files ${VELMORA_WEB_PLAYER_DIR}/index.html ${VELMORA_WEB_PLAYER_DIR}/velmora.js
                     ${VELMORA_WEB_PLAYER_DIR}/velmora.wasm)
# Emscripten's optimizer finds Debian's acorn only through NODE_PATH when the node on PATH is not
# Debian's; its prebuilt system cache stays where it is, so EM_CACHE is left unset.
set(web_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs --unset=EM_CACHE)
ExternalProject_Add(velmora_web_player
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/web-player
  CONFIGURE_COMMAND ${web_env} ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S ${PROJECT_SOURCE_DIR}
                    -B ${CMAKE_BINARY_DIR}/web-player
                    -DCMAKE_TOOLCHAIN_FILE=${emscripten_toolchain} -DCMAKE_BUILD_TYPE=Release
                    -DVELMORA_WEB=ON -DVELMORA_WEB_PLAYER_ONLY=ON -DVELMORA_WERROR=${VELMORA_WERROR}
                    -DVELMORA_BENCHMARKS=OFF -DVELMORA_TESTS=OFF
  BUILD_COMMAND ${web_env} ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}/web-player
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${web_player_files})
install(FILES ${web_player_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/web)
# The template show beside the page, where its editor's 初期化 reads it (assets/ makes it).
install(FILES ${CMAKE_BINARY_DIR}/share/velmora/tovani.std DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/web)
