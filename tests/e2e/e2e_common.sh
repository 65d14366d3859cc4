# What the e2e scripts share, sourced first: they run on an X server of their own, in a scratch
# folder $work, and the program they start ($app_pid) is killed when they end. Their waits are for
# something to happen, with a deadline that only ends a broken run (a working one needs a second or
# two, more under the sanitizers on a busy machine).
[ "${VELMORA_XSERVER:-none}" = "${DISPLAY:-}" ] || { echo "run me through scripts/with-xserver.sh" >&2; exit 2; }
work=$(mktemp -d)
app_pid= wm_pid=
cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
    stop_group "$wm_pid"
    rm -rf "$work"
}
# Ends what was started by `setsid` as $1, with all it started in turn: a session bus and the
# services it started on demand (xfconfd, the accessibility bus) outlive a bus runner that is
# simply killed.
# They may still write as they end (xfconfd saves its settings into $work), so it waits for the
# group to be gone, for five seconds at most.
stop_group() { # pid
    [ -n "${1:-}" ] || return 0
    kill -TERM -- "-$1" 2>/dev/null || { kill "$1" 2>/dev/null || true; return 0; }
    local tries=50
    while kill -0 -- "-$1" 2>/dev/null && [ $((tries--)) -gt 0 ]; do sleep 0.1; done
}
trap cleanup EXIT
patience=60
# The scripts read Japanese captions: the program speaks Japanese whatever the desktop running the
# tests speaks (LANGUAGE comes before LC_ALL, LC_MESSAGES and LANG).
export LANGUAGE=ja

# Ends the script with a failure: the message, then the log of the program, $work/app.log, if it
# wrote one. Scripts whose logs are elsewhere have a fail of their own.
fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" >&2
    exit 1
}

# Waits until the window manager just started takes the screen; fails (returns 1) if it never does.
wait_manager() {
    local deadline=$((SECONDS + patience))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Starts openbox on the script's X server, so the windows get a window manager's frames and focus;
# it ends with the script. Fails (returns 1) if it never takes the screen.
start_openbox() {
    XDG_CONFIG_HOME=$work/config openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    wait_manager
}

# A window on the screen (mapped: one that exists but is not shown yet takes no focus, click or
# shot) whose name is exactly $1, after waiting for it.
wait_window() { # name -> id
    local id deadline=$((SECONDS + patience))
    while [ "$SECONDS" -lt "$deadline" ]; do
        # By the program's class too: under the C locale (no UTF-8) the program can give X no
        # Japanese name but the UTF-8 one, which xdotool's search cannot read and getwindowname can.
        for id in $({ xdotool search --onlyvisible --class velmora; xdotool search --onlyvisible --name "${1%%(*}"; } \
            2>/dev/null | sort -u); do
            [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# Waits for the process $1 to end; fails (returns 1) if it is still running at the deadline.
wait_exit() {
    local deadline=$((SECONDS + patience))
    while kill -0 "$1" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    ! kill -0 "$1" 2>/dev/null
}

# プレイモード on the main window $1, past a separator to エディットモード(リピート再生); sets $editor
# and $list to the editor and the list window it opens.
enter_edit_mode() { # sky
    xdotool mousemove --window "$1" 20 8 click 1
    sleep 0.5
    xdotool key Down Down Return
    editor=$(wait_window '花火設定') || return 1
    list=$(wait_window '花火リスト') || return 1
}

# Starts xfwm4, Xfce's window manager, as start_openbox does openbox: on a session bus of its own
# (its settings come through xfconf on that bus), its compositor off so that shots of the root
# window show the windows as they are. The manager and its bus end with the X server.
start_xfwm4() {
    XDG_CONFIG_HOME=$work/config setsid dbus-run-session -- xfwm4 --compositor=off --sm-client-disable \
        >/dev/null 2>&1 &
    wm_pid=$!
    wait_manager
}

# Starts the window manager $1 (openbox or xfwm4; none when empty); ends the script with a failure
# when it is not one of those or never takes the screen.
start_manager() { # [manager]
    case ${1:-} in
    "") ;;
    openbox) start_openbox || fail "openbox did not start" ;;
    xfwm4) start_xfwm4 || fail "xfwm4 did not start" ;;
    *) fail "unknown window manager $1" ;;
    esac
}

# The start most scripts share: the window manager $3 (as start_manager), the standard files of $2
# in $work, and the program $1 started there with silent sound, its output in $work/app.log. Sets
# $app_pid, and $sky to the main window once it is on the screen; ends the script with a failure
# when any of it does not happen.
start_program() { # velmora share [manager]
    start_manager "${3:-}"
    find "$2" -maxdepth 1 -type f -exec cp -t "$work" {} +
    (cd "$work" && SDL_AUDIODRIVER=dummy exec "$1" >"$work/app.log" 2>&1) &
    app_pid=$!
    sky=$(wait_window 'Velmora　(400x300)dots') || fail "no main window"
}
