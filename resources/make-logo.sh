#!/usr/bin/env bash
# Draws the maker's logo (resources/logo.png, 586 x 166, opaque, on black) with ImageMagick:
# a brushed-silver monogram at the left, the name in silver capitals and a thin rule under it.
# Needs: apt-get install imagemagick fonts-dejavu-core
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/logo.png}"
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
serif=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Brushed silver: a light-to-dark gradient with fine horizontal streaks.
convert -size 586x166 gradient:'#f2f2f2-#8a8a8a' \
    \( -size 586x166 xc:gray50 -seed 7 +noise Gaussian -motion-blur 0x24+0 -colorspace gray \) \
    -compose softlight -composite "$work/silver.png"

# Where the silver shows: the monogram in a rounded frame, the name and the rule.
convert -size 586x166 xc:black -fill none -stroke white -strokewidth 5 \
    -draw 'roundrectangle 16,22 134,139 18,18' \
    -stroke none -fill white -font "$serif" -pointsize 76 \
    -gravity northwest -annotate +24+36 'K' -annotate +66+36 'V' \
    -font "$bold" -pointsize 64 -annotate +160+40 'KELVARO' \
    -draw 'rectangle 162,124 562,127' \
    "$work/mask.png"

convert "$work/silver.png" "$work/mask.png" -compose multiply -composite \
    -background black -alpha remove -alpha set -channel A -evaluate set 100% +channel \
    -depth 8 -define png:color-type=6 -units PixelsPerCentimeter -density 37.79 \
    -set gamma 0.45455 -intent Perceptual \
    -define png:exclude-chunk=all -define png:include-chunk=sRGB,gAMA,pHYs "$out"

echo "wrote $out"
