#!/usr/bin/env bash
# Draws the application icon (resources/icon.png, 256 x 256) with ImageMagick.
# Needs: apt-get install imagemagick fonts-dejavu-core
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/icon.png}"
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
regular=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# A thin waveform: a sine whose amplitude swells and decays, as a polyline.
wave="$(awk 'BEGIN {
    for (x = 28; x <= 228; x += 2) {
        t = (x - 28) / 200.0;
        y = 176 + 14 * sin (t * 3.14159265) * sin (t * 6.28318531 * 7);
        printf "%d,%.1f ", x, y;
    }
}')"

convert -size 256x256 xc:'#333333' \
    -fill '#333333' -stroke '#5a5a5a' -strokewidth 4 -draw 'rectangle 2,2 253,253' \
    -stroke none -fill white -font "$bold" -pointsize 64 \
    -gravity north -annotate +0+22 'QUILL' \
    -annotate +0+88 'ORY' \
    -gravity northwest -fill none -stroke '#7fd4ff' -strokewidth 2 -draw "polyline $wave" \
    -stroke none -fill '#d0d0d0' -font "$regular" -pointsize 18 \
    -gravity south -annotate +0+16 'K E L V A R O' \
    -alpha set -depth 8 -define png:color-type=6 -strip "$out"

echo "wrote $out"

# The freedesktop icon theme sizes, from the same artwork.
for size in 48 128; do
    convert "$out" -resize ${size}x${size} -depth 8 -define png:color-type=6 -strip "$here/linux/icon-$size.png"
    echo "wrote $here/linux/icon-$size.png"
done
