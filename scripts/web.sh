#!/usr/bin/env bash
# Builds the web player into build-web/site/ (index.html, velmora.js, velmora.wasm, the standard
# show and the sounds) with Debian's emscripten, then serves that folder on 127.0.0.1 for a look.
#   scripts/web.sh [--build-only] [--port N] [--screenshot FILE.png]
# --screenshot builds, then writes the README's picture of the page (docs/web.png) and serves nothing.
# The folder needs no server code: any static host serves it as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port=8021
shot=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port="$2"; shift ;;
    --screenshot) shot="$2"; serve=0; shift ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

if ! command -v emcc >/dev/null 2>&1; then
  echo "web.sh: emscripten is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# Emscripten's optimizer finds Debian's acorn only there when the node on PATH is not Debian's;
# its system cache is prebuilt and must stay where it is, so EM_CACHE is left unset.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE
cmake --preset web >/dev/null
cmake --build --preset web -j"${VELMORA_JOBS:-$(nproc)}"

if [ -n "$shot" ]; then
  python3 scripts/web_screenshot.py build-web/site "$shot"
fi
if [ "$serve" -eq 1 ]; then
  echo "Serving build-web/site/ on http://127.0.0.1:$port/ (Ctrl+C ends)"
  cd build-web/site
  exec python3 -m http.server --bind 127.0.0.1 "$port"
fi
