#!/usr/bin/env bash
# Makes a folder of extra font files and a fontconfig configuration that adds them to the
# system's fonts, with a font cache of its own, built before it is used:
#
#   tests/support/make-font-fixture.sh FOLDER [COUNT]
#
# FOLDER/fonts/ gets COUNT (3000 unless given) hard links to DejaVu Serif (copies where a
# link cannot be made), each under a name of its own; FOLDER/fonts.conf includes
# /etc/fonts/fonts.conf and adds FOLDER/fonts/, with its cache in FOLDER/cache/ (named first, so that fontconfig
# writes the fixture's cache there and not into the system's). A program
# run with FONTCONFIG_FILE=FOLDER/fonts.conf may find all of them. The panel draws with
# DejaVu Sans, so none of these files is a face it needs. Prints the configuration's path.
set -euo pipefail

folder="${1:?usage: make-font-fixture.sh FOLDER [COUNT]}"
count="${2:-3000}"
source_font="${QUILLORY_FIXTURE_FONT:-/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf}"

if [[ ! -f "$source_font" ]]; then
    echo "make-font-fixture.sh: $source_font is missing (apt-get install fonts-dejavu-core)" >&2
    exit 1
fi

mkdir -p "$folder/fonts" "$folder/cache"
folder="$(cd "$folder" && pwd)"

# One process for all of them: a process per file takes minutes on a busy machine.
python3 - "$source_font" "$folder/fonts" "$count" <<'LINKS'
import os, shutil, sys

source, fonts, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
for i in range(1, count + 1):
    name = os.path.join(fonts, "fixture-%04d.ttf" % i)
    if not os.path.exists(name):
        try:
            os.link(source, name)
        except OSError:
            shutil.copyfile(source, name)
LINKS

cat > "$folder/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
    <cachedir>$folder/cache</cachedir>
    <include ignore_missing="no">/etc/fonts/fonts.conf</include>
    <dir>$folder/fonts</dir>
</fontconfig>
CONF

FONTCONFIG_FILE="$folder/fonts.conf" fc-cache "$folder/fonts" > /dev/null
echo "$folder/fonts.conf"
