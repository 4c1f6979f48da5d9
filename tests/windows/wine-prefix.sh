# shellcheck shell=bash
# Sourced by the checks that run the Windows build under Wine: where Wine is, a work folder of
# the check's own, the clean-up on any exit (the prefix's Wine server ended, then the check's
# own programs, then the work folder) and `fail`, which shows the end of Wine's log.

wine=/usr/lib/wine/wine64
wineserver="$(dirname "$wine")/wineserver"
work="$(mktemp -d)"
wine_log="$work/wine.log"

# A check that starts programs of its own stops them in a function of this name.
stop_own_programs() { :; }

clean_up() {
    "$wineserver" -k 2> /dev/null || true
    stop_own_programs
    rm -rf "$work"
}
trap clean_up EXIT
trap 'exit 1' INT TERM

fail() {
    echo "FAIL: $*" >&2
    [ -s "$wine_log" ] && tail -n 20 "$wine_log" >&2
    exit 1
}

# A new Wine prefix, and a home, inside the work folder, for a check that changes the prefix.
use_own_prefix() {
    export WINEPREFIX="$work/prefix" HOME="$work/home" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$HOME"
}
