#!/usr/bin/env bash
# Redraws the pictures carried with the form data and the application icon (ImageMagick).
# The bottom-left pixel of each form picture is its key colour: pictures are drawn transparent.
# Each form picture also has a vector drawing of the same shapes (NAME.svg, in the pixel-edge
# coordinates of the picture), rendered here at twice the size (NAME@2x.png) for dense screens.
set -euo pipefail
bash "$(dirname "$0")/setup.sh" pictures
cd "$(dirname "$0")/../src/forms/images"

convert -size 60x85 xc:'#ff00ff' +antialias \
  -fill '#202060' -draw 'roundrectangle 6,4 54,44 4,4' \
  -fill '#f0f0f0' -draw 'rectangle 9,7 12,10 rectangle 9,15 12,18 rectangle 9,23 12,26 rectangle 9,31 12,34 rectangle 9,39 12,41' \
  -fill '#f0f0f0' -draw 'rectangle 48,7 51,10 rectangle 48,15 51,18 rectangle 48,23 51,26 rectangle 48,31 51,34 rectangle 48,39 51,41' \
  -fill '#4090e0' -draw 'rectangle 16,8 44,40' \
  -fill '#ffd040' -draw 'polygon 24,14 24,34 38,24' \
  -fill '#303030' -draw 'ellipse 22,72 7,5 0,360' -draw 'rectangle 27,52 30,72' -draw 'polygon 30,52 42,58 42,62 30,57' \
  -fill '#303030' -draw 'ellipse 42,76 7,5 0,360' -draw 'rectangle 47,56 50,76' \
  -type TrueColor BMP3:Unit_v.Image1.bmp

convert -size 153x139 xc:'#c0c0c0' +antialias \
  -fill '#000080' -draw 'ellipse 76,62 62,52 0,360' \
  -fill '#0000ff' -draw 'ellipse 76,62 50,42 0,360' \
  -fill '#ffff00' -draw 'polygon 58,36 58,88 104,62' \
  -fill '#ff0000' -draw 'rectangle 20,122 132,130' \
  -fill '#808080' -draw 'rectangle 20,131 132,134' \
  -colors 16 -type Palette BMP3:Unit_about.Image1.bmp

convert -size 118x48 xc:'#c0c0c0' +antialias \
  -fill '#000080' -draw 'roundrectangle 2,4 115,43 8,8' \
  -fill '#ffd040' -draw 'polygon 12,12 12,36 30,24' \
  -fill white -font DejaVu-Sans-Bold -pointsize 16 -annotate +38+30 'Orvanne' \
  -type TrueColor BMP3:Unit_about.Image2.bmp

convert -size 32x32 xc:none +antialias \
  -fill '#202060' -draw 'roundrectangle 1,3 30,28 4,4' \
  -fill '#4090e0' -draw 'rectangle 6,7 25,24' \
  -fill '#ffd040' -draw 'polygon 11,10 11,21 21,15.5' \
  -colors 256 PNG8:MAINICON.png

for picture in Unit_v.Image1 Unit_about.Image1 Unit_about.Image2; do
  rsvg-convert --zoom 2 --output "$picture@2x.png" "$picture.svg"
done
