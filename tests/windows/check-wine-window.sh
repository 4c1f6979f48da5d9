#!/usr/bin/env bash
# Runs Quillory.exe under Wine on a virtual display of its own: one window titled Quillory
# with a 600 x 300 client area, centred; Create before Browse shows the warning; a close
# request ends it with exit code 0.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exe="$1"
xvfb=""
app=""

# shellcheck source=wine-prefix.sh
. "$here/wine-prefix.sh"

stop_own_programs() {
    [ -n "$app" ] && kill "$app" 2> /dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null || true
}

# wait_for SECONDS COMMAND...: retries the command until it succeeds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

quillory_windows() { xwininfo -root -tree | awk '/"Quillory": \(/ { print $1 }'; }
count_is() { [ "$(quillory_windows | wc -l)" -eq "$1" ]; }
geometry_of() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'; }

cc -O1 -o "$work/x11-close-request" "$here/../support/x11-close-request.c" -lX11

# Children write to files, so none that outlives a killed test holds the runner's pipes.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5> "$work/display" > /dev/null 2>&1 &
xvfb=$!
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

# A Wine server still running for this prefix (the unit tests leave one for a few seconds)
# keeps the desktop it started without a display, and the program's window would go there.
"$wineserver" -k 2> /dev/null || true
"$wineserver" -w 2> /dev/null || true

timeout 300 "$wine" "$exe" > "$wine_log" 2>&1 &
app=$!

# The first start in a new Wine prefix sets the prefix up, which takes a while.
wait_for 120 count_is 1 || fail "no window titled Quillory appeared"
sleep 1
count_is 1 || fail "more than one window titled Quillory"

main="$(quillory_windows)"
read -r x y w h <<< "$(geometry_of "$main")"
echo "main window $main: ${w}x${h} at $x,$y"
[ "$w" -eq 600 ] && [ "$h" -eq 300 ] || fail "client area is ${w}x${h}, not 600x300"
[ "$x" -eq $(((1280 - 600) / 2)) ] && [ "$y" -eq $(((1024 - 300) / 2)) ] || fail "the window is not centred"

# Create before any Browse: the warning, whose icon is the red triangle.
xdotool mousemove $((x + 72)) $((y + 173)) click 1
wait_for 20 count_is 2 || fail "no message box after Create"
sleep 1
alert="$(quillory_windows | grep -v "$main")"
read -r ax ay aw ah <<< "$(geometry_of "$alert")"
import -window "$alert" "$work/alert.png"
read -r red blue <<< "$(convert "$work/alert.png" -crop 120x140+0+0 -format '%[fx:mean.r] %[fx:mean.b]' info:)"
awk -v r="$red" -v b="$blue" 'BEGIN { exit ! (r > b + 0.05) }' || fail "the message box shows no warning icon (red $red, blue $blue)"

# Its OK button sits centred near the bottom edge.
xdotool mousemove $((ax + aw / 2)) $((ay + ah - 38)) click 1
wait_for 20 count_is 1 || fail "the message box did not close"

"$work/x11-close-request" "$main"
status=0
wait "$app" || status=$?
app=""
[ "$status" -eq 0 ] || fail "exit code $status after the close request"

echo "Quillory.exe under Wine: window, warning and exit code 0 as specified"
