#!/usr/bin/env bash
# Renders the program icon data/icons/folianto.svg into the PNG sizes of the
# hicolor theme (data/icons/folianto-NN.png, committed). Run after changing the
# drawing; needs rsvg-convert (librsvg2-bin, installed by scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" folianto.svg -o "folianto-$size.png"
done
