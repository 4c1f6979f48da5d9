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

# Where the environment already says what a launcher set, the originals it keeps stay.
if [ -z "${QUILLORY_LAUNCHER_SET+set}" ]; then
    set_for_program FONTCONFIG_FILE "$bundle/share/quillory/fonts/fonts.conf"
fi

exec "$bundle/libexec/${self##*/}" "$@"
