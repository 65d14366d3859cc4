# Run by CPack after it has installed into its staging folder and before it packs: a package is
# made only with the web player in it (configure with emscripten installed).
file(GLOB_RECURSE players "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/velmora/web/velmora.wasm")
if(NOT players)
  message(FATAL_ERROR "the package would have no web player (share/velmora/web/): install emscripten "
                      "(scripts/install-deps.sh) and configure again with -DVELMORA_WEB_PLAYER=ON")
endif()
