#!/bin/sh
# Starts the Quillory program of this launcher's name from the folder the portable download was
# unpacked or installed in, whatever folder it is started from and through any symbolic link.
# The program finds the bundled libraries itself (its RPATH is $ORIGIN/../lib); the bundled
# fontconfig is told here where the bundled fonts are. The program gives the programs it
# starts (a folder chooser, xdg-open) the environment as it was before this script.
set -eu

self="$(readlink -f -- "$0")"
bin="${self%/*}"
bundle="${bin%/*}"

# Sets a variable for the program alone, saying so in QUILLORY_LAUNCHER_SET and keeping the
# value it had in QUILLORY_LAUNCHER_ORIGINAL_<name>. Only this script's own names are passed.
set_for_program() {
    if eval "[ -n \"\${$1+set}\" ]"; then
        eval "QUILLORY_LAUNCHER_ORIGINAL_$1=\"\$$1\""
        export "QUILLORY_LAUNCHER_ORIGINAL_${1?}"
    fi
    QUILLORY_LAUNCHER_SET="${QUILLORY_LAUNCHER_SET:+$QUILLORY_LAUNCHER_SET:}$1"
    export QUILLORY_LAUNCHER_SET
    eval "$1=\"\$2\""
    export "${1?}"
}

# The bundled fonts' configuration names their folder by its full path (Debian 11's fontconfig
# takes no other): where the folder has moved since it was written, it is written again, or
# where the folder cannot be written, a copy is made for this start.
fonts_config() {
    fonts="$bundle/share/quillory/fonts"
    line="    <dir>$(printf '%s' "$fonts" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g')</dir>"
    config="$fonts/fonts.conf"
    if ! grep -qxF -- "$line" "$config"; then
        written="$(mktemp "$fonts/.fonts.conf.XXXXXX" 2> /dev/null || mktemp "${TMPDIR:-/tmp}/quillory-fonts.XXXXXX")"
        LINE="$line" awk '/^    <dir>/ { print ENVIRON["LINE"]; next } { print }' "$config" > "$written"
        chmod 0644 "$written"
        case "$written" in
            "$fonts"/*) mv -f -- "$written" "$config" ;;
            *) config="$written" ;;
        esac
    fi
    printf '%s\n' "$config"
}

# Where the environment already says what a launcher set, the originals it keeps stay.
if [ -z "${QUILLORY_LAUNCHER_SET+set}" ]; then
    set_for_program FONTCONFIG_FILE "$(fonts_config)"
fi

exec "$bundle/libexec/${self##*/}" "$@"
