#!/usr/bin/env bash
# Installs what is needed, builds Quillory and starts it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DQUILLORY_BUILD_TESTS=OFF -DQUILLORY_BUILD_BENCHMARKS=OFF

app="$build/Quillory_artefacts/Release/quillory"
echo "Built $app"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No desktop session (DISPLAY is not set): start $app from a desktop." >&2
    exit 1
fi

exec "$app"
