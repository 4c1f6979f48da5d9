#!/usr/bin/env bash
# scripts/package.sh refuses a reused build folder that is not configured for release, before
# it builds or writes anything.
set -euo pipefail

source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

refused_for() {
    local folder="$work/$1"
    mkdir -p "$folder"
    printf '%s\n' "${@:2}" > "$folder/CMakeCache.txt"

    local status=0
    QUILLORY_BUILD_DIR="$folder" QUILLORY_WINDOWS_BUILD_DIR="$work/none" QUILLORY_DIST_DIR="$work/dist" \
        "$source_dir/scripts/package.sh" > "$work/out.log" 2>&1 || status=$?

    [ "$status" -ne 0 ] || fail "package.sh accepted $1"
    grep -q "not a release build" "$work/out.log" || fail "package.sh gave no reason for refusing $1: $(cat "$work/out.log")"
    [ ! -e "$work/dist" ] || fail "package.sh wrote downloads from $1"
    [ "$(ls "$folder")" = "CMakeCache.txt" ] || fail "package.sh built in $1"
}

refused_for sanitizer "CMAKE_BUILD_TYPE:STRING=Release" "QUILLORY_SANITIZE:BOOL=ON"
refused_for debug "CMAKE_BUILD_TYPE:STRING=Debug" "QUILLORY_SANITIZE:BOOL=OFF"
echo "package.sh refuses build folders that are not release builds"
