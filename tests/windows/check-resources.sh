#!/usr/bin/env bash
# Reads the resources back from the built Quillory.exe: the two icon groups with their four
# images, the version record and the manifest.
set -euo pipefail

exe="$1"
manifest="$2"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

listing="$(wrestool -l "$exe")"
echo "$listing"

for group in IDI_ICON1 IDI_ICON2; do
    grep -q -- "--type=14 --name='$group'" <<< "$listing" || { fail "no icon group $group"; continue; }

    wrestool -x --type=14 --name="$group" "$exe" > "$work/$group.ico"
    images="$(icotool -l "$work/$group.ico" | sed 's/--index=[0-9]* //; s/ --palette-size=0//')"
    expected="--icon --width=16 --height=16 --bit-depth=32
--icon --width=32 --height=32 --bit-depth=32
--icon --width=48 --height=48 --bit-depth=32
--icon --width=256 --height=256 --bit-depth=32"
    [ "$images" = "$expected" ] || fail "$group holds: $images"

    [ "$(head -c 4 "$work/$group.ico" | od -An -tx1 | tr -d ' ')" = "00000100" ] || fail "$group is not an icon"
done

# The 256 pixel icon images are PNG data inside the executable.
png_images=0
for name in $(grep -- "--type=3 " <<< "$listing" | sed "s/.*--name=\([0-9]*\).*/\1/"); do
    if [ "$(wrestool -x --raw --type=3 --name="$name" "$exe" | head -c 4 | od -An -tx1 | tr -d ' ')" = "89504e47" ]; then
        png_images=$((png_images + 1))
    fi
done
[ "$png_images" -eq 2 ] || fail "expected the two 256 pixel images as PNG, found $png_images"

# The version record: one string table 040904E4 with its six entries in order.
wrestool -x --raw --type=16 "$exe" > "$work/version.bin"
strings_found="$(strings -el "$work/version.bin" | tr '\n' '|')"
expected_strings="VS_VERSION_INFO|StringFileInfo|040904E4|CompanyName|Kelvaro|LegalCopyright|Copyright (C) 2024 Kelvaro. All rights reserved.|FileDescription|Quillory|FileVersion|1.0.0|ProductName|Quillory|ProductVersion|1.0.0|VarFileInfo|Translation|"
[ "$strings_found" = "$expected_strings" ] || fail "version strings are: $strings_found"

# The fixed part: signature, structure version, file version 1.0.0.0, product version 0.
fixed="$(od -An -tx4 -v "$work/version.bin" | tr -s ' \n' ' ' | grep -o 'feef04bd.*' | cut -d' ' -f1-5)"
[ "$fixed" = "feef04bd 00010000 00010000 00000000 00000000" ] || fail "fixed file info is: $fixed"

# Translation: language 0x0409, code page 0x04E4 (the last four bytes).
translation="$(tail -c 4 "$work/version.bin" | od -An -tx2 | tr -s ' ' | sed 's/^ //')"
[ "$translation" = "0409 04e4" ] || fail "translation is: $translation"

# The manifest, byte for byte.
wrestool -x --raw --type=24 "$exe" > "$work/manifest.xml"
cmp -s "$work/manifest.xml" "$manifest" || fail "the manifest differs from $manifest"

[ "$failed" -eq 0 ] && echo "resources as specified"
exit "$failed"
