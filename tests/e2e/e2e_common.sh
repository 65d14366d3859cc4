# What the e2e scripts share, sourced first: they run on an X server of their own, in a scratch
# folder $work, and the program they start ($app_pid) is killed when they end.
[ "${VELMORA_XSERVER:-none}" = "${DISPLAY:-}" ] || { echo "run me through scripts/with-xserver.sh" >&2; exit 2; }
work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
