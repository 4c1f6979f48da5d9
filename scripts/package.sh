#!/usr/bin/env bash
# Installs what is needed, builds Quillory for Linux and Windows (release) and leaves the
# downloads in dist/: the .deb, the Windows installer, the portable zip and SHA256SUMS.
# Build folders that already exist (as the test command leaves them) are reused.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLORY_BUILD_DIR:-$root/build}"
windows="${QUILLORY_WINDOWS_BUILD_DIR:-$root/build-windows}"
dist="${QUILLORY_DIST_DIR:-$root/dist}"

"$root/scripts/install-deps.sh"

# A new build folder gets the program alone; an existing one keeps its settings.
linux_options=()
[ -f "$build/CMakeCache.txt" ] || linux_options=(-DQUILLORY_BUILD_TESTS=OFF -DQUILLORY_BUILD_BENCHMARKS=OFF)
QUILLORY_BUILD_DIR="$build" "$root/scripts/build.sh" "${linux_options[@]}"

rm -f "$build"/quillory_*_amd64.deb
(cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }

QUILLORY_WINDOWS_BUILD_DIR="$windows" "$root/scripts/build-windows.sh"

# Exactly one of each, named by the project's version.
the_one() {
    local found=("$@")
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || { echo "expected one file, found: ${found[*]}" >&2; exit 1; }
    echo "${found[0]}"
}

rm -rf "$dist"
mkdir -p "$dist"
cp "$(the_one "$build"/quillory_*_amd64.deb)" \
   "$(the_one "$windows"/dist/Quillory-*-win64-setup.exe)" \
   "$(the_one "$windows"/dist/Quillory-*-win64.zip)" \
   "$dist/"

(cd "$dist" && sha256sum -- *.deb *.exe *.zip > SHA256SUMS && sha256sum --check --strict SHA256SUMS)
echo "Downloads in $dist:"
ls -l "$dist"
