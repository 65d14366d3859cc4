#!/usr/bin/env bash
# The program as a screen reader meets it: on an X server of its own, with a session bus and the
# accessibility bus of its own (dbus-run-session; the bus launcher and registry start on demand),
# Qt's bridge on, and a real AT-SPI client (screen_reader.py, through pyatspi) reading and acting.
# On bare X, or under openbox when asked.
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
velmora=$1 share=$2 manager=${3:-} here=$(cd "$(dirname "$0")" && pwd)

/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is missing (bash scripts/install-deps.sh)"
find "$share" -maxdepth 1 -type f -exec cp -t "$work" {} +
# With "openbox", the windows have a window manager's frames, and the dialogs its focus.
start_manager "$manager"

export VELMORA_PROGRAM=$velmora VELMORA_WORK=$work VELMORA_HERE=$here
dbus-run-session -- bash -c '
    cd "$VELMORA_WORK"
    # In Japanese (LANGUAGE=ja from e2e_common.sh), whatever the desktop running the tests speaks.
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy \
        "$VELMORA_PROGRAM" >app.log 2>&1 &
    app=$!
    trap "kill $app 2>/dev/null" EXIT
    /usr/bin/python3 "$VELMORA_HERE/screen_reader.py" "Velmora　(400x300)dots" "花火設定" "花火リスト" "00:紅牡丹"
' 2>&1 | grep -v "^dbus-daemon\[" || fail "the screen reader's view is wrong"
