#!/usr/bin/env bash
# Cross-builds the 64-bit Windows Quillory.exe (and its tests) in build-windows/ with
# Debian's MinGW-w64. Pass --test to run the Windows tests (under Wine) afterwards.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_WINDOWS_BUILD_DIR:-$root/build-windows}"
deps="$build/deps"

# JUCE 8 refuses MinGW, so the Windows program is built with JUCE 7 wherever it is built: the
# system's own where it is 7 (Debian 12's 7.0.5), otherwise (Debian 13 has 8.0.6) JUCE 7.0.5
# from Debian 12's juce source package, which build-deps.sh installs beside the libraries.
# QUILLORY_WINDOWS_JUCE=archive takes the archive's on any system.
shopt -s nullglob
system_juce=(/usr/lib/*/cmake/JUCE-7.*/JUCEConfig.cmake)
shopt -u nullglob

case "${QUILLORY_WINDOWS_JUCE:-}" in
    "") ;;
    archive) system_juce=() ;;
    *) echo "QUILLORY_WINDOWS_JUCE is '$QUILLORY_WINDOWS_JUCE'; leave it unset or set it to 'archive'" >&2; exit 2 ;;
esac

if [ ${#system_juce[@]} -gt 0 ]; then
    "$root/scripts/windows/build-deps.sh" "$deps"
    juce_dir="$(dirname "${system_juce[0]}")"
else
    "$root/scripts/windows/build-deps.sh" "$deps" --juce
    juce_dir="$deps/juce/lib/cmake/JUCE-7.0.5"
fi

cmake -S "$root" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DQUILLORY_WINDOWS_DEPS="$deps" \
    -DCMAKE_PREFIX_PATH="$deps" \
    -DJUCE_DIR="$juce_dir" \
    -DQUILLORY_BUILD_TESTS=ON \
    -DQUILLORY_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$(nproc)"

echo "Built $build/Quillory_artefacts/Release/Quillory.exe"

if [ "${1:-}" = "--test" ]; then
    ctest --test-dir "$build" --output-on-failure --no-tests=error
fi
