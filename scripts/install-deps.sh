#!/usr/bin/env bash
# Installs every Debian package Velmora needs to build, run and test; does nothing when all are present.
# Works as root, or through sudo for an ordinary user.
# Usage: scripts/install-deps.sh [--run] [--list]
#   --run   only what building, running and packaging the program need (scripts/run.sh); without
#           it the test tools too (scripts/test.sh, CI)
#   --list  print the packages wanted, one a line, and install nothing
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-qpa-plugins libgl-dev
  qt6-l10n-tools qt6-tools-dev
  libsdl2-dev libxcb1-dev libfontconfig-dev
  fonts-ipafont-gothic fonts-dejavu-core fontconfig
  googletest libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick sox ffmpeg libx11-dev openbox xfwm4 xfconf
  libwebp-dev libpng-dev
  libavformat-dev libavcodec-dev libswresample-dev libswscale-dev libavutil-dev libaubio-dev
  desktop-file-utils dpkg-dev file groff-base
  lintian appstream shared-mime-info libglib2.0-bin xdg-utils libfile-mimeinfo-perl mailcap
  qt6-wayland
  weston xwayland mutter dbus-daemon python3-pyatspi at-spi2-core
  emscripten nodejs terser chromium firefox-esr python3
  locales
)

# The suite passes whatever the locale of the person running it: it runs under these as well as C.
test_locales=(en_US.UTF-8 de_DE.UTF-8)

# What only the tests and the screenshot script use (dpkg-dev stays: cpack needs it to package;
# emscripten, nodejs and terser stay: the package carries the web player built with them).
test_only=(
  clang libclang-rt-14-dev clang-format googletest libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick sox ffmpeg libx11-dev xfwm4 xfconf
  desktop-file-utils groff-base lintian appstream shared-mime-info libglib2.0-bin xdg-utils
  libfile-mimeinfo-perl mailcap
  weston xwayland mutter dbus-daemon python3-pyatspi at-spi2-core
  chromium firefox-esr locales
)
run_only=false list_only=false
for arg in "$@"; do
  case "$arg" in
  --run) run_only=true ;;
  --list) list_only=true ;;
  *) echo "install-deps: unknown argument $arg" >&2; exit 2 ;;
  esac
done
if $run_only; then
  wanted=()
  for p in "${packages[@]}"; do
    [[ " ${test_only[*]} " == *" $p "* ]] || wanted+=("$p")
  done
  packages=("${wanted[@]}")
fi
if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
$run_only && test_locales=()

# The page tests' own packages from npm (axe-core checks the page's accessibility), at the versions
# tests/web/package-lock.json holds; with --run, none.
npm_packages() {
  $run_only && return 0
  [ -f tests/web/node_modules/axe-core/axe.min.js ] && return 0
  if ! command -v npm >/dev/null 2>&1; then
    local root=()
    [ "$(id -u)" -eq 0 ] || root=(sudo)
    DEBIAN_FRONTEND=noninteractive "${root[@]}" apt-get install -y -qq --no-install-recommends npm
  fi
  npm ci --prefix tests/web --no-audit --no-fund --silent
}
cd "$(dirname "$0")/.."

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The locales not yet generated; `locale -a` names en_US.UTF-8 as en_US.utf8.
missing_locales=()
for l in "${test_locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${l%%.*}.utf-\?8" || missing_locales+=("$l")
done

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ]; then
  npm_packages
  exit 0
fi

[ ${#missing[@]} -eq 0 ] || echo "Installing: ${missing[*]}"
[ ${#missing_locales[@]} -eq 0 ] || echo "Generating the locales: ${missing_locales[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These are missing and neither root nor sudo is available: ${missing[*]} ${missing_locales[*]}" >&2
  exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # A fresh desktop often runs its unattended upgrades just then: wait for them rather than fail.
  # The install waits by itself; the update of the package lists does not, so it is tried again.
  lock_wait=600
  apt_get() { "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=$lock_wait "$@"; }
  waited=0
  until update_log=$(apt_get update -qq 2>&1); do
    if ! grep -q 'Could not get lock' <<<"$update_log" || [ "$waited" -ge "$lock_wait" ]; then
      printf '%s\n' "$update_log" >&2
      exit 1
    fi
    [ "$waited" -gt 0 ] || echo "install-deps: another package manager is running; waiting for it" >&2
    sleep 5
    waited=$((waited + 5))
  done
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Generated from /etc/locale.gen, so that a later locale-gen (which builds the archive afresh from
# that list) keeps them.
if [ ${#missing_locales[@]} -gt 0 ]; then
  for l in "${missing_locales[@]}"; do
    line="$l ${l#*.}"
    grep -qx "$line" /etc/locale.gen 2>/dev/null ||
      "${as_root[@]}" sed -i "s/^# *$line\$/$line/" /etc/locale.gen
    grep -qx "$line" /etc/locale.gen || echo "$line" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${as_root[@]}" locale-gen
fi
npm_packages
