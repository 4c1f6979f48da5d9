#!/bin/sh
# Installs Quillory from this folder (the unpacked portable download), or removes it again.
#
#   ./install.sh                  as root: into /opt/quillory, with the programs linked into
#                                 /usr/local/bin and the desktop entry, icons, AppStream
#                                 metadata and man pages in /usr/local/share
#   ./install.sh --user           for you alone: into ~/.local/lib/quillory, with the programs
#                                 linked into ~/.local/bin and the rest in ~/.local/share
#   ./install.sh --uninstall      removes what ./install.sh installed
#   ./install.sh --user --uninstall   removes what ./install.sh --user installed
#
# Every file, link and folder an install makes is listed in the installed folder
# (.installed-files); uninstalling removes exactly those, a folder only once it is empty. A file
# in the way that no install of Quillory's made is left alone, and nothing is installed.
set -eu

usage() {
    echo "usage: $0 [--user] [--uninstall]" >&2
    exit 2
}

user=no
uninstall=no
for argument in "$@"; do
    case "$argument" in
        --user) user=yes ;;
        --uninstall) uninstall=yes ;;
        -h | --help) sed -n '2,14s/^# \{0,1\}//p' "$0"; exit 0 ;;
        *) usage ;;
    esac
done

# Whoever unpacked the download, the installed files are the installing user's, readable by all.
umask 022
id=com.kelvaro.Quillory
programs="quillory quillory-cli"
self="$(readlink -f -- "$0")"
source="${self%/*}"

if [ "$user" = yes ]; then
    case "${HOME:-}" in
        /*) ;;
        *) echo "HOME is not an absolute path: nowhere to install for you alone." >&2; exit 1 ;;
    esac
    prefix="$HOME/.local/lib/quillory"
    bin="$HOME/.local/bin"
    data="$HOME/.local/share"
    case "${XDG_DATA_HOME:-}" in
        /*) data="$XDG_DATA_HOME" ;;
    esac
else
    prefix=/opt/quillory
    bin=/usr/local/bin
    data=/usr/local/share
    if [ "$(id -u)" -ne 0 ]; then
        echo "Installing into $prefix and /usr/local needs root: run it with sudo, or use --user." >&2
        exit 1
    fi
fi

case "$prefix$bin$data" in
    *'
'*) echo "A folder to install into has a line feed in its name; not installing there." >&2; exit 1 ;;
esac

manifest="$prefix/.installed-files"

# The lines of a file, last first.
reversed() {
    awk '{ line[NR] = $0 } END { for (i = NR; i > 0; i--) print line[i] }' "$1"
}

# Removes what a manifest lists: files and links first, then the folders that are empty.
remove_listed() {
    entries="$(reversed "$1")"
    printf '%s\n' "$entries" | while IFS= read -r entry; do
        path="${entry#? }"
        case "$entry" in
            "f "*) [ ! -f "$path" ] || [ -L "$path" ] || rm -f -- "$path" ;;
            "l "*) [ ! -L "$path" ] || rm -f -- "$path" ;;
        esac
    done
    if [ "$1" = "$manifest" ]; then
        rm -f -- "$manifest"
    fi
    printf '%s\n' "$entries" | while IFS= read -r entry; do
        path="${entry#d }"
        case "$entry" in
            "d "*) rmdir -- "$path" 2> /dev/null || [ ! -d "$path" ] || echo "kept $path (not empty)" ;;
        esac
    done
}

uninstall() {
    if [ ! -f "$manifest" ]; then
        echo "Quillory is not installed in $prefix (no $manifest)." >&2
        return 1
    fi
    remove_listed "$manifest"
    echo "Removed Quillory from $prefix."
}

if [ "$uninstall" = yes ]; then
    uninstall
    exit 0
fi

if [ ! -x "$source/libexec/quillory" ] || [ ! -f "$source/share/applications/$id.desktop" ]; then
    echo "$source is not an unpacked Quillory download: no libexec/quillory in it." >&2
    exit 1
fi
if [ "$source" = "$prefix" ]; then
    echo "This copy is the one installed in $prefix already." >&2
    exit 1
fi

# Installing again replaces the earlier install; a folder that no install made is left alone.
if [ -f "$manifest" ]; then
    echo "Replacing the Quillory installed in $prefix."
    remove_listed "$manifest"
elif [ -e "$prefix" ] || [ -L "$prefix" ]; then
    echo "$prefix is there already and no install of Quillory's made it; not installing." >&2
    exit 1
fi

# What goes outside the installed folder: calls the given function with the kind ("l" a link,
# "f" a file), the destination and what it is made from ("-" for the desktop entry).
each_outside() {
    for program in $programs; do
        "$1" l "$bin/$program" "$prefix/bin/$program"
    done
    "$1" f "$data/applications/$id.desktop" -
    "$1" f "$data/metainfo/$id.metainfo.xml" "$source/share/metainfo/$id.metainfo.xml"
    for size in 48x48 128x128 256x256; do
        "$1" f "$data/icons/hicolor/$size/apps/$id.png" "$source/share/icons/hicolor/$size/apps/$id.png"
    done
    for page in quillory.1.gz quillory-cli.1.gz; do
        "$1" f "$data/man/man1/$page" "$source/share/man/man1/$page"
    done
}

in_the_way=no
check_free() {
    if [ -e "$2" ] || [ -L "$2" ]; then
        echo "$2 is there already and no install of Quillory's made it." >&2
        in_the_way=yes
    fi
}
each_outside check_free
[ "$in_the_way" = no ] || { echo "Nothing installed: move those aside first." >&2; exit 1; }

list="$(mktemp)"
finished=no
undo_unless_finished() {
    if [ "$finished" = no ]; then
        echo "The install failed; removing what it had made." >&2
        remove_listed "$list"
    fi
    rm -f -- "$list"
}
trap undo_unless_finished EXIT
trap 'exit 1' HUP INT TERM

record() {
    printf '%s %s\n' "$1" "$2" >> "$list"
}

make_folder() {
    if [ ! -d "$1" ]; then
        make_folder "$(dirname -- "$1")"
        mkdir -- "$1"
        record d "$1"
    fi
}

# The desktop entry starts the installed launcher by its full path, quoted and escaped as the
# desktop entry format asks, so it needs no PATH of the session's.
write_desktop_entry() {
    destination="$1"
    QUILLORY_EXEC="$(printf '"%s"' "$(printf '%s' "$prefix/bin/quillory" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')")" \
        awk '/^Exec=/ { print "Exec=" ENVIRON["QUILLORY_EXEC"]; next } { print }' \
        "$source/share/applications/$id.desktop" > "$destination"
    record f "$destination"
}

make_folder "$prefix"
(cd "$source" && find . -mindepth 1 | LC_ALL=C sort) | while IFS= read -r entry; do
    entry="${entry#./}"
    if [ -d "$source/$entry" ]; then
        make_folder "$prefix/$entry"
    else
        cp -- "$source/$entry" "$prefix/$entry"
        record f "$prefix/$entry"
    fi
done

# The installed fonts' configuration names their installed folder (see bin/quillory).
fonts="$prefix/share/quillory/fonts"
QUILLORY_FONTS_LINE="    <dir>$(printf '%s' "$fonts" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g')</dir>" \
    awk '/^    <dir>/ { print ENVIRON["QUILLORY_FONTS_LINE"]; next } { print }' \
    "$source/share/quillory/fonts/fonts.conf" > "$fonts/fonts.conf"

place() {
    make_folder "$(dirname -- "$2")"
    if [ "$1" = l ]; then
        ln -s -- "$3" "$2"
        record l "$2"
    elif [ "$3" = - ]; then
        write_desktop_entry "$2"
    else
        cp -- "$3" "$2"
        record f "$2"
    fi
}
each_outside place

cp -- "$list" "$manifest"
finished=yes
echo "Installed Quillory in $prefix, with quillory and quillory-cli in $bin."

case ":${PATH:-}:" in
    *":$bin:"*) ;;
    *) echo "$bin is not on your PATH: add it, or start $prefix/bin/quillory." ;;
esac
if [ "$user" = yes ]; then
    echo "To remove it: $prefix/install.sh --user --uninstall"
else
    echo "To remove it: $prefix/install.sh --uninstall"
fi
