#!/usr/bin/env bash
# Installs what is needed, builds Quillory with its tests and runs every test.
# The window tests start their own virtual display (Xvfb), so none is needed here.
# The Windows build is tested as well (see scripts/build-windows.sh).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DQUILLORY_BUILD_TESTS=ON -DQUILLORY_BUILD_BENCHMARKS=ON

ctest --test-dir "$build" --output-on-failure --no-tests=error

# The 64-bit Windows program, cross-built here: its resources, and its unit tests and window
# under Wine.
"$root/scripts/build-windows.sh" --test
