#!/usr/bin/env bash
# quillory-cli.exe under Wine: for a folder whose name and samples' names are not ASCII it
# writes the preset the Linux program and the window's generator write (the golden file, which
# the Linux tests hold them to) and says so in UTF-8 on a pipe; each exit status reaches the
# caller. The names are those of the Linux test QuilloryCli.NamesBeyondAscii...
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exe="$1"
golden="$2"

# shellcheck source=wine-prefix.sh
. "$here/wine-prefix.sh"
# What the program writes on its error output is what a failure shows.
wine_log="$work/err"

# Wine reads the command line in the locale's encoding.
export LC_ALL=C.UTF-8

# run EXPECTED-STATUS ARGUMENT...: runs the program in the work folder, its output in out and err.
run() {
    local expected="$1" status=0
    shift
    (cd "$work" && timeout 300 "$wine" "$exe" "$@" > out 2> err) || status=$?
    [ "$status" -eq "$expected" ] || fail "quillory-cli.exe $* exited with $status, not $expected"
}

mkdir "$work/Klänge"
for name in "Flöte C4.wav" "Ça ira.aif" "日本の鐘.wav" "R&B 'live'.wav" "Ünïcödé 🎹.aiff"; do
    : > "$work/Klänge/$name"
done

run 0 Klänge
cmp -s "$work/Klänge/Klänge.dspreset" "$golden" || fail "the preset differs from the one written on Linux"
cmp -s "$work/out" <(printf 'Klänge: Created preset with 5 samples.\n') || fail "standard output was: $(od -c "$work/out" | head -n 5)"

run 0 --dry-run --first-note 126 Klänge
cmp -s "$work/out" <(printf 'Klänge: Nothing written (dry run); the preset would have 2 samples:\n  126 Flöte C4.wav\n  127 R&B '"'"'live'"'"'.wav\n') \
    || fail "the dry run printed: $(od -c "$work/out" | head -n 8)"

run 1 Missing Klänge
grep -qF "Missing: This folder does not exist." "$work/err" || fail "no failure for the missing folder"
grep -qF "Klänge: Created preset with 5 samples." "$work/out" || fail "the run did not go on after the missing folder"

run 0 --version
cmp -s "$work/out" <(printf 'quillory-cli 1.0.0\n') || fail "--version printed: $(od -c "$work/out" | head -n 3)"

run 2 --first-note 6x Klänge
grep -qF 'quillory-cli: --first-note takes a note number from 0 to 127, not "6x"' "$work/err" || fail "no usage error for note 6x"

echo "quillory-cli.exe under Wine: the Linux program's bytes for names beyond ASCII, UTF-8 and line feeds on a pipe, exit statuses 0, 1 and 2"
