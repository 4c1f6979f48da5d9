# shellcheck shell=bash
# Bind mounts into a system folder, undone innermost first. Sourced by the scripts that
# build or check in a Debian system made with debootstrap.
#
# bind_mount SOURCE TARGET [ro]  mounts SOURCE on TARGET (made if need be), read-only with ro
# unbind_all                     undoes every mount made so far, the last first (/dev/pts lies
#                                inside /dev), lazily where a mount is still busy
# mounted_inside FOLDER...       true while anything is still mounted inside one of them

bound_mounts=()

bind_mount() {
    mkdir -p "$2"
    mount --bind "$1" "$2"
    bound_mounts+=("$2")
    if [ "${3:-}" = ro ]; then
        mount -o remount,bind,ro "$2"
    fi
}

unbind_all() {
    local i
    for ((i = ${#bound_mounts[@]} - 1; i >= 0; i--)); do
        umount "${bound_mounts[i]}" 2> /dev/null || umount --lazy "${bound_mounts[i]}"
    done
    bound_mounts=()
}

mounted_inside() {
    local folder patterns=()
    for folder in "$@"; do
        patterns+=(-e "$folder/")
    done
    findmnt --list --noheadings --output TARGET | grep -qF "${patterns[@]}"
}
