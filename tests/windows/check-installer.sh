#!/usr/bin/env bash
# The Windows installer: it carries the program's icon and a version record of its own.
# Under Wine, in a prefix of its own: a silent install puts the files, the Start-menu
# shortcut and the uninstall entry in place, and the installed programs run (the window opens);
# installing again replaces it in place; /D= picks another folder, and one that holds
# another program's files gets a Quillory folder of its own; a silent uninstall leaves
# nothing of ours behind and every file of the user's where it was. The program installed
# is the stripped one, with the resources of the build's.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
setup="$1"
exe="$2"
version="$3"
built_exe="$4"
cli_exe="$5"

# shellcheck source=wine-prefix.sh
. "$here/wine-prefix.sh"
use_own_prefix

# Runs a Windows program and waits until it and everything it started have ended (an
# uninstaller copies itself aside and runs the copy).
run() {
    local status=0
    timeout 300 "$wine" "$@" >> "$wine_log" 2>&1 || status=$?
    timeout 300 "$wineserver" -w || true
    return "$status"
}

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillory'
drive="$WINEPREFIX/drive_c"
default_folder="$drive/Program Files/Quillory"
shortcut="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillory.lnk"

# The data of one value of the uninstall entry, as reg.exe prints it.
value_of() {
    "$wine" reg query "$key" /v "$1" /reg:64 2> /dev/null | tr -d '\r' \
        | awk -v name="$1" '$1 == name { sub (/^ *[^ ]+ +[^ ]+ +/, ""); print }'
}

expect_value() {
    local actual
    actual="$(value_of "$1")"
    [ "$actual" = "$2" ] || fail "$1 is '$actual', not '$2'"
}

has_crlf_lines_only() {
    awk '! /\r$/ { bad = 1 } END { exit bad }' "$1" && [ "$(tail -c 2 "$1" | od -An -tx1 | tr -d ' ')" = "0d0a" ]
}

expect_installed_in() {
    local folder="$1" windows_folder="$2"
    cmp -s "$folder/Quillory.exe" "$exe" || fail "Quillory.exe is missing from $folder or differs from the build"
    cmp -s "$folder/quillory-cli.exe" "$cli_exe" || fail "quillory-cli.exe is missing from $folder or differs from the build"
    [ -f "$folder/LICENSE.txt" ] && has_crlf_lines_only "$folder/LICENSE.txt" || fail "no LICENSE.txt with CRLF line ends in $folder"
    [ -f "$folder/Uninstall.exe" ] || fail "no uninstaller in $folder"
    [ "$(find "$folder" -mindepth 1 | wc -l)" -eq 4 ] || fail "$folder holds more than the two programs, their licence and the uninstaller"
    [ -f "$shortcut" ] || fail "no Start-menu shortcut"

    expect_value DisplayName "Quillory"
    expect_value DisplayVersion "$version"
    expect_value Publisher "Kelvaro"
    expect_value DisplayIcon "$windows_folder\\Quillory.exe,0"
    expect_value UninstallString "\"$windows_folder\\Uninstall.exe\""
    expect_value QuietUninstallString "\"$windows_folder\\Uninstall.exe\" /S"
    expect_value InstallLocation "$windows_folder"
    expect_value NoModify "0x1"
    expect_value NoRepair "0x1"
    local estimated=$(($(value_of EstimatedSize))) ours=0 file
    for file in Quillory.exe quillory-cli.exe LICENSE.txt Uninstall.exe; do
        ours=$((ours + $(stat -c %s "$folder/$file") / 1024))
    done
    [ "$estimated" -ge $((ours - 3)) ] && [ "$estimated" -le $((ours + 3)) ] \
        || fail "EstimatedSize is $estimated KiB, but the installed files take $ours KiB"
}

expect_uninstalled_from() {
    [ ! -e "$1" ] || fail "$1 is still there: $(find "$1" | tr '\n' ' ')"
    [ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there"
    "$wine" reg query "$key" /reg:64 > /dev/null 2>&1 && fail "the uninstall entry is still there"
    return 0
}

# The installer's own resources: the program's icon and a version record of its own.
wrestool -x --type=14 --name=IDI_ICON1 "$exe" > "$work/program.ico"
installer_icon="$(wrestool -l "$setup" | sed -n "s/.*--type=14 --name=\([0-9A-Za-z_']*\).*/\1/p" | head -n 1 | tr -d "'")"
wrestool -x --type=14 --name="$installer_icon" "$setup" > "$work/installer.ico"
cmp -s "$work/program.ico" "$work/installer.ico" || fail "the installer does not carry the program's icon"

wrestool -x --raw --type=16 "$setup" > "$work/version.bin"
version_strings="|$(strings -el "$work/version.bin" | tr '\n' '|')"
for entry in "CompanyName|Kelvaro" "FileDescription|Quillory Setup" "FileVersion|$version" "ProductName|Quillory" "ProductVersion|$version"; do
    grep -qF "|$entry|" <<< "$version_strings" || fail "the installer's version record lacks $entry: $version_strings"
done
IFS=. read -r major minor patch <<< "$version"
file_version="$(printf '%08x %08x' $(((major << 16) | minor)) $((patch << 16)))"
grep -q "feef04bd [0-9a-f]* $file_version" <<< "$(od -An -tx4 -v "$work/version.bin" | tr -s ' \n' ' ')" \
    || fail "the installer's file version is not $version.0"

echo "the program in the installer is stripped and keeps its resources"
[ -z "$(x86_64-w64-mingw32-nm "$exe" 2> /dev/null)" ] || fail "the packaged Quillory.exe still has its symbol table"
[ "$(stat -c %s "$exe")" -lt "$(stat -c %s "$built_exe")" ] || fail "the packaged Quillory.exe is no smaller than the build's"
[ "$(wrestool -l "$exe")" = "$(wrestool -l "$built_exe")" ] || fail "the packaged Quillory.exe lists other resources than the build's"
for resource in "--type=16" "--type=14 --name=IDI_ICON1" "--type=14 --name=IDI_ICON2" "--type=24"; do
    cmp -s <(wrestool -x --raw $resource "$exe") <(wrestool -x --raw $resource "$built_exe") \
        || fail "the packaged Quillory.exe's resource $resource differs from the build's"
done

run wineboot --init || fail "the Wine prefix could not be made"

echo "silent install"
run "$setup" /S || fail "the silent install failed"
expect_installed_in "$default_folder" 'C:\Program Files\Quillory'

echo "the installed program"
"$here/check-wine-window.sh" "$default_folder/Quillory.exe"
[ "$("$wine" "$default_folder/quillory-cli.exe" --version 2>> "$wine_log")" = "quillory-cli 1.0.0" ] || fail "the installed quillory-cli.exe does not run"

echo "installing again over it"
run "$setup" /S || fail "installing again failed"
expect_installed_in "$default_folder" 'C:\Program Files\Quillory'

# A preset the user wrote before uninstalling.
documents="$drive/users/$(id -un)/Documents"
mkdir -p "$documents/Kit"
echo "user's preset" > "$documents/Kit/Kit.dspreset"

echo "silent uninstall"
run "$default_folder/Uninstall.exe" /S || fail "the silent uninstall failed"
expect_uninstalled_from "$default_folder"
[ "$(cat "$documents/Kit/Kit.dspreset" 2> /dev/null)" = "user's preset" ] || fail "the uninstaller touched the user's preset"

echo "installing into a folder of the user's choice"
run "$setup" /S '/D=C:\Tools\Quillory' || fail "the install with /D= failed"
expect_installed_in "$drive/Tools/Quillory" 'C:\Tools\Quillory'
echo "mine" > "$drive/Tools/Quillory/Mine.dspreset"
run "$drive/Tools/Quillory/Uninstall.exe" /S || fail "the silent uninstall failed"
[ "$(find "$drive/Tools/Quillory" -mindepth 1)" = "$drive/Tools/Quillory/Mine.dspreset" ] \
    || fail "the uninstaller did not leave exactly the user's file in the folder"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there"

echo "installing into a folder that holds another program"
other="$drive/Tools/OtherApp"
mkdir -p "$other"
printf 'Their licence\r\n' > "$other/LICENSE.txt"
printf 'MZ their own uninstaller' > "$other/Uninstall.exe"
printf 'their data\n' > "$other/data.txt"
(cd "$other" && sha256sum LICENSE.txt Uninstall.exe data.txt) > "$work/other.sums"
run "$setup" /S '/D=C:\Tools\OtherApp' || fail "the install into another program's folder failed"
(cd "$other" && sha256sum --check --quiet "$work/other.sums") || fail "the install changed the other program's files"
expect_installed_in "$other/Quillory" 'C:\Tools\OtherApp\Quillory'

echo "installing there again keeps to the same folder"
run "$setup" /S '/D=C:\Tools\OtherApp\Quillory' || fail "installing again failed"
expect_installed_in "$other/Quillory" 'C:\Tools\OtherApp\Quillory'

run "$other/Quillory/Uninstall.exe" /S || fail "the silent uninstall failed"
(cd "$other" && sha256sum --check --quiet "$work/other.sums") || fail "the uninstaller changed the other program's files"
[ ! -e "$other/Quillory" ] || fail "the uninstaller left its own folder behind"
[ "$(find "$other" -mindepth 1 | wc -l)" -eq 3 ] || fail "the other program's folder does not hold exactly its three files"

echo "the installer: files, shortcut, uninstall entry, window, reinstall and uninstall as specified"
