#!/usr/bin/env bash
# Cross-builds the 64-bit Windows Quillory.exe (and its tests) in build-windows/ with
# Debian's MinGW-w64. Pass --test to run the Windows tests (under Wine) afterwards.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_WINDOWS_BUILD_DIR:-$root/build-windows}"
deps="$build/deps"

"$root/scripts/windows/build-deps.sh" "$deps"

cmake -S "$root" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DQUILLORY_WINDOWS_DEPS="$deps" \
    -DCMAKE_PREFIX_PATH="$deps" \
    -DJUCE_DIR="$(dirname "$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake | head -n 1)")" \
    -DQUILLORY_BUILD_TESTS=ON \
    -DQUILLORY_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$(nproc)"

echo "Built $build/Quillory_artefacts/Release/Quillory.exe"

if [ "${1:-}" = "--test" ]; then
    ctest --test-dir "$build" --output-on-failure --no-tests=error
fi
