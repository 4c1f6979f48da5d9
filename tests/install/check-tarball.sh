#!/usr/bin/env bash
# Checks the portable Linux download as it is shipped: what its programs ask of the system they
# run on (no GLIBC_ symbol newer than 2.31, no GLIBCXX_ or CXXABI_ symbol, every library linked
# or opened bundled or on scripts/portable/system-libraries.txt, no libjpeg), that the
# launchers work from any folder and through links and hand the programs the bundle's fonts,
# that quillory-cli writes the golden preset, and that install.sh --user then --uninstall
# leaves a home folder as it was. Given the release build folder, the window tests also run
# the bundle's quillory: its whole run and, with JUCE 7 there, its golden picture.
#
# Usage: tests/install/check-tarball.sh TARBALL [BUILD]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tarball="$(readlink -f "$1")"
build="${2:+$(readlink -f "$2")}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

name="$(basename "$tarball" .tar.gz)"
version="${name#quillory-}"
version="${version%-linux-x86_64}"
tar -xzf "$tarball" -C "$work"
bundle="$work/$name"
[ -d "$bundle" ] || { echo "FAIL: $tarball holds no folder $name" >&2; exit 1; }

system_libraries="$(sed 's/#.*//; /^[[:space:]]*$/d' "$root/scripts/portable/system-libraries.txt")"
provided() {
    grep -qxF "$1" <<< "$system_libraries" || [ -f "$bundle/lib/$1" ]
}

newest_glibc="2.31"
check_elf() {
    local file="$1" label="${1#"$bundle"/}" symbols newest library
    symbols="$(objdump -T "$file")"

    newest="$(grep -o 'GLIBC_[0-9][0-9.]*' <<< "$symbols" | sed 's/GLIBC_//' | sort -uV | tail -n 1)"
    if [ -n "$newest" ] && [ "$(printf '%s\n%s\n' "$newest" "$newest_glibc" | sort -V | tail -n 1)" != "$newest_glibc" ]; then
        fail "$label needs GLIBC_$newest: $(grep -o "[^ ]*GLIBC_$newest.*" <<< "$symbols" | head -n 3 | tr '\n' ' ')"
    fi
    if grep -qE 'GLIBCXX_|CXXABI_' <<< "$symbols"; then
        fail "$label needs the system's C++ runtime: $(grep -oE '(GLIBCXX|CXXABI)_[0-9.]+' <<< "$symbols" | sort -uV | tr '\n' ' ')"
    fi

    for library in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        provided "$library" || fail "$label links $library, which is neither bundled nor on the system's list"
    done
}

elf_files=0
while IFS= read -r -d '' file; do
    if readelf -h "$file" > /dev/null 2>&1; then
        check_elf "$file"
        elf_files=$((elf_files + 1))
    fi
done < <(find "$bundle" -type f -print0)
[ "$elf_files" -ge 3 ] || fail "only $elf_files ELF files in the bundle"

for program in quillory quillory-cli; do
    file="$bundle/libexec/$program"
    [ -x "$file" ] || { fail "no libexec/$program"; continue; }

    # What JUCE and the screen-reader bridge open with dlopen, by name.
    for library in $(strings -a "$file" | grep -xE 'lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)+' | sort -u); do
        provided "$library" || fail "$program opens $library, which is neither bundled nor on the system's list"
    done

    rpath="$(readelf -d "$file" | sed -n 's/.*(RPATH).*\[\(.*\)\]/\1/p')"
    [ "$rpath" = '$ORIGIN/../lib' ] || fail "$program's RPATH is '$rpath', not \$ORIGIN/../lib"
done

# Its code is linked in statically (its copyright file is with the bundled libraries'), so no
# libjpeg library may be in the bundle or needed by the program.
if find "$bundle" -name 'libjpeg*.so*' | grep -q . || readelf -d "$bundle/libexec/quillory" | grep -q libjpeg; then
    fail "a libjpeg library is in the bundle or needed by the program"
fi
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf fonts.conf; do
    [ -f "$bundle/share/quillory/fonts/$font" ] || fail "no share/quillory/fonts/$font"
done

# The launchers, through a link in another folder, started from a third.
mkdir -p "$work/links" "$work/elsewhere" "$work/Piano"
ln -s "$bundle/bin/quillory-cli" "$work/links/qcli"
: > "$work/Piano/b.wav"
: > "$work/Piano/a.wav"
reported="$(cd "$work/elsewhere" && env -i PATH=/usr/bin:/bin "$work/links/qcli" --version)" || true
[ "$reported" = "quillory-cli $version" ] || fail "quillory-cli through a link printed '$reported'"
(cd "$work/elsewhere" && env -i PATH=/usr/bin:/bin ../links/qcli ../Piano > /dev/null) || fail "quillory-cli through a relative link failed"
cmp -s "$work/Piano/Piano.dspreset" "$root/tests/golden/Piano.dspreset" || fail "quillory-cli's preset is not the golden one"

# What the launcher hands the program, seen by a stand-in for it in a copy of the bundle: the
# bundle's fonts, and what the program needs to give its children the environment as it was.
cp -a "$bundle" "$work/copy"
printf '#!/bin/sh\nenv > "%s"\n' "$work/launched-env" > "$work/copy/libexec/quillory"
ln -s "$work/copy/bin/quillory" "$work/links/q"
env -i PATH=/usr/bin:/bin FONTCONFIG_FILE=/etc/user-fonts.conf "$work/links/q" || fail "the launcher did not start the program"
grep -qxF "FONTCONFIG_FILE=$work/copy/share/quillory/fonts/fonts.conf" "$work/launched-env" || fail "the launcher did not name the bundle's fonts"
grep -qx "QUILLORY_LAUNCHER_SET=FONTCONFIG_FILE" "$work/launched-env" || fail "the launcher did not say what it set"
grep -qx "QUILLORY_LAUNCHER_ORIGINAL_FONTCONFIG_FILE=/etc/user-fonts.conf" "$work/launched-env" || fail "the launcher lost the user's FONTCONFIG_FILE"
grep -qxF "    <dir>$work/copy/share/quillory/fonts</dir>" "$work/copy/share/quillory/fonts/fonts.conf" \
    || fail "the launcher did not write the moved fonts folder's place into its configuration"
if grep -q '^LD_' "$work/launched-env"; then
    fail "the launcher sets the dynamic linker's variables: $(grep '^LD_' "$work/launched-env")"
fi

# Installed for one user, whose home folder (with a blank in its name) has files of its own,
# then removed: the home folder is as it was, byte for byte.
home="$work/home with blank"
mkdir -p "$home/.local/share/applications" "$home/.config"
echo "[Desktop Entry]" > "$home/.local/share/applications/other.desktop"
echo "keep" > "$home/.config/settings"
snapshot() {
    (cd "$1" && find . -printf '%p %y %m %l\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}
before="$(snapshot "$home")"

as_user() {
    env -i HOME="$home" PATH="$home/.local/bin:/usr/bin:/bin" "$@"
}
as_user "$bundle/install.sh" --user > "$work/install.log" 2>&1 || fail "install.sh --user failed: $(cat "$work/install.log")"
id=com.kelvaro.Quillory
entry="$home/.local/share/applications/$id.desktop"
[ "$(cd / && as_user quillory-cli --version)" = "quillory-cli $version" ] || fail "the installed quillory-cli is not on PATH"
[ -L "$home/.local/bin/quillory" ] || fail "no link ~/.local/bin/quillory"
grep -qxF "    <dir>$home/.local/lib/quillory/share/quillory/fonts</dir>" "$home/.local/lib/quillory/share/quillory/fonts/fonts.conf" \
    || fail "the installed fonts' configuration does not name the installed folder"
desktop-file-validate "$entry" || fail "desktop-file-validate on the installed desktop entry"
grep -qxF "Exec=\"$home/.local/lib/quillory/bin/quillory\"" "$entry" || fail "the desktop entry does not start the installed launcher: $(grep ^Exec= "$entry")"
appstreamcli validate --no-net --pedantic "$home/.local/share/metainfo/$id.metainfo.xml" > /dev/null || fail "appstreamcli validate on the installed metadata"
for size in 48 128 256; do
    [ -f "$home/.local/share/icons/hicolor/${size}x$size/apps/$id.png" ] || fail "no installed $size pixel icon"
done

# A second install replaces the first; one with a file of someone else's in its way installs
# nothing and leaves that file alone.
as_user "$bundle/install.sh" --user > /dev/null || fail "installing over an install failed"
as_user "$home/.local/lib/quillory/install.sh" --user --uninstall > /dev/null || fail "install.sh --user --uninstall failed"
[ "$(snapshot "$home")" = "$before" ] || fail "install and uninstall changed the home folder: $(diff <(echo "$before") <(snapshot "$home") | head -n 20)"

mkdir -p "$home/.local/bin"
echo "someone else's" > "$home/.local/bin/quillory-cli"
between="$(snapshot "$home")"
if as_user "$bundle/install.sh" --user > "$work/refused.log" 2>&1; then
    fail "install.sh --user installed over another program's file"
fi
grep -q "quillory-cli is there already" "$work/refused.log" || fail "install.sh did not name the file in its way: $(cat "$work/refused.log")"
[ "$(snapshot "$home")" = "$between" ] || fail "a refused install changed the home folder"

# The bundle's program in the window tests, through a link in another folder.
if [ -n "$build" ]; then
    tests="$build/tests/quillory_window_tests"
    filter="WholeRun.BrowseChooseNoteCreateThenTheFolderOpensAfterTheMessage:RunningApp.*"
    # The golden picture is JUCE 7's; a build with JUCE 8 compares with JUCE 8's.
    if grep -q '^JUCE_DIR:.*JUCE-7\.' "$build/CMakeCache.txt"; then
        filter="$filter:WholeRun.AMouseOnlyRunLeavesThePanelLookingExactlyAsItAlwaysHas"
    else
        echo "The build's JUCE is not 7: the golden picture is left out."
    fi
    ln -s "$bundle/bin/quillory" "$work/links/quillory"
    (cd "$work/elsewhere" && QUILLORY_APP="$work/links/quillory" "$tests" --gtest_filter="$filter" --gtest_brief=1) \
        || fail "the window tests failed on the bundle's quillory"
fi

[ "$failed" -eq 0 ] && echo "$name: $elf_files ELF files need at most GLIBC_$newest_glibc and no C++ runtime; launchers, quillory-cli, install and uninstall as they should"
exit "$failed"
