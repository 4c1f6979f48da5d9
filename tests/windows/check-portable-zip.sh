#!/usr/bin/env bash
# The portable zip: one folder Quillory-<version>/ holding Quillory.exe, quillory-cli.exe,
# LICENSE.txt and README.txt (both with CRLF line ends); its Quillory.exe opens its window under Wine and
# writes nothing beside itself.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
zip="$1"
exe="$2"
version="$3"
cli_exe="$4"

# shellcheck source=wine-prefix.sh
. "$here/wine-prefix.sh"

has_crlf_lines_only() {
    awk '! /\r$/ { bad = 1 } END { exit bad }' "$1" && [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = "0d0a" ]
}

folder="Quillory-$version"
expected="$(printf '%s\n' "$folder/" "$folder/LICENSE.txt" "$folder/Quillory.exe" "$folder/README.txt" "$folder/quillory-cli.exe" | sort)"
listing="$(cmake -E tar tf "$zip" | sort)"
[ "$listing" = "$expected" ] || fail "the zip holds: $listing"

(cd "$work" && cmake -E tar xf "$zip")
cmp -s "$work/$folder/Quillory.exe" "$exe" || fail "Quillory.exe differs from the stripped build"
cmp -s "$work/$folder/quillory-cli.exe" "$cli_exe" || fail "quillory-cli.exe differs from the stripped build"

for text in LICENSE.txt README.txt; do
    has_crlf_lines_only "$work/$folder/$text" || fail "$text does not end every line with CRLF"
done
grep -q "GNU General Public License" "$work/$folder/LICENSE.txt" || fail "LICENSE.txt is not the GPL"
grep -q "LICENSE.txt" "$work/$folder/README.txt" || fail "README.txt does not say where the licence is"

before="$(cd "$work" && find . | sort)"
"$here/check-wine-window.sh" "$work/$folder/Quillory.exe"
after="$(cd "$work" && find . | sort)"
[ "$before" = "$after" ] || fail "running Quillory.exe wrote beside it: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"

echo "the portable zip: layout, CRLF texts and a working Quillory.exe as specified"
