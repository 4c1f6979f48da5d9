#!/usr/bin/env bash
# Photographs the real window on a virtual display for the README (docs/screenshot.png).
# Needs a built app (./scripts/build.sh) and: apt-get install xvfb x11-utils imagemagick
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
app="${QUILLORY_BUILD_DIR:-$root/build}/Quillory_artefacts/Release/quillory"
out="${1:-$root/docs/screenshot.png}"
mkdir -p "$(dirname "$out")"

exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
read -r number <&3
export DISPLAY=":$number"

"$app" &
app_pid=$!
trap 'kill $app_pid 2>/dev/null || true; pkill -f "Xvfb -displayfd 1 -screen 0 1024x768x24" || true' EXIT

quillory_window() { xwininfo -root -tree | awk '/"Quillory"/ { print $1; exit }'; }

for _ in $(seq 100); do
    [ -n "$(quillory_window)" ] && break
    sleep 0.1
done

# JUCE maps a few short-lived windows of the same title while it sets the window up, so the
# one to photograph is looked up again once it has settled.
sleep 1
window="$(quillory_window)"
[ -n "$window" ] || { echo "no Quillory window appeared" >&2; exit 1; }
import -window "$window" "$out"
echo "wrote $out"
