#!/usr/bin/env bash
# Builds the .deb with CPack and checks its name, its Depends and lintian's verdict.
set -euo pipefail

build="$1"
cd "$build"

rm -f quillory_*.deb
cpack -G DEB > cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }

deb=quillory_1.0.0_amd64.deb
[ -f "$deb" ] || { echo "FAIL: cpack did not make $deb" >&2; ls ./*.deb >&2 || true; exit 1; }

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"

failed=0
# From dpkg-shlibdeps (libraries the binary links, sd-bus among them), the dlopen'ed X11
# libraries, and the font and fontconfig configuration that text needs on a minimal system.
for needed in libc6 libstdc++6 libfreetype6 libsystemd0 libx11-6 libxrandr2 fonts-dejavu-core fontconfig-config; do
    grep -q "$needed" <<< "$depends" || { echo "FAIL: Depends lacks $needed" >&2; failed=1; }
done

dpkg-deb -c "$deb" > package-contents.txt
grep -q " ./usr/bin/quillory$" package-contents.txt || { echo "FAIL: no /usr/bin/quillory in the package" >&2; failed=1; }
grep -q " ./usr/bin/quillory-cli$" package-contents.txt || { echo "FAIL: no /usr/bin/quillory-cli in the package" >&2; failed=1; }
grep -q " ./usr/share/man/man1/quillory-cli.1.gz$" package-contents.txt || { echo "FAIL: no man page for quillory-cli in the package" >&2; failed=1; }

lintian --fail-on error --tag-display-limit 0 --info "$deb" || { echo "FAIL: lintian found errors" >&2; failed=1; }

exit "$failed"
