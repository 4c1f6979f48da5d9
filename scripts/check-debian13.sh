#!/usr/bin/env bash
# Runs the test command on Debian 13 (trixie), as a new user there would: makes a minimal
# Debian 13 system with debootstrap in a folder of its own, puts a clean clone of this
# repository's committed HEAD in it and runs ./scripts/install-deps.sh and ./scripts/test.sh
# inside. Run by hand, as root; CI does not run it. Everything it made is removed at the end,
# whether the tests pass or not.
#
# Usage: scripts/check-debian13.sh [FOLDER]   (default: a new folder under /var/tmp)
# The Debian archive is the one this machine's apt sources name (scripts/lib/apt-mirror.sh).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=lib/apt-mirror.sh
source "$root/scripts/lib/apt-mirror.sh"
# shellcheck source=lib/bind-mounts.sh
source "$root/scripts/lib/bind-mounts.sh"
mirror="$(debian_archive_uri)"

if [ "$(id -u)" -ne 0 ]; then
    echo "Run this as root: debootstrap, chroot and mount need it." >&2
    exit 1
fi

for tool in debootstrap git; do
    command -v "$tool" > /dev/null || { echo "$tool is needed: apt-get install $tool" >&2; exit 1; }
done

system="${1:-$(mktemp -d /var/tmp/quillory-debian13.XXXXXX)}"
mkdir -p "$system"
# The folder is the system's root folder, which every user there must be able to enter (mktemp
# makes it for its owner alone).
chmod 0755 "$system"
clean_up() {
    unbind_all
    if mounted_inside "$system"; then
        echo "Left $system in place: something is still mounted inside it." >&2
        return
    fi

    rm -rf --one-file-system "$system"
}
trap clean_up EXIT

bind() {
    bind_mount "$1" "$system$1"
}

start=$SECONDS
minutes() { echo "$(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s"; }

echo "Making a Debian 13 system in $system"
debootstrap --variant=minbase trixie "$system" "$mirror" > "$system.debootstrap.log" 2>&1 \
    || { echo "debootstrap failed; see $system.debootstrap.log" >&2; exit 1; }
rm -f "$system.debootstrap.log"
echo "Made in $(minutes)"

bind /proc
bind /sys
bind /dev
bind /dev/pts
if [ -d /tmp/.X11-unix ]; then
    bind /tmp/.X11-unix
fi
cp /etc/resolv.conf "$system/etc/resolv.conf"

# The committed HEAD only: what a new user's clone holds, without this tree's build folders.
git clone --quiet --no-local "$root" "$system/root/quillory"

# A new user's first steps: the install script (its sudo is not needed as root), then the
# test command. The machine's environment stays outside.
set +e
chroot "$system" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd /root/quillory && ./scripts/install-deps.sh && ./scripts/test.sh'
status=$?
set -e

if [ "$status" -eq 0 ]; then
    echo "Debian 13: the test command passed in $(minutes) (including making the system)."
else
    echo "Debian 13: the test command failed (status $status) after $(minutes)." >&2
fi

exit "$status"
