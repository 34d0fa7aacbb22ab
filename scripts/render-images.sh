#!/usr/bin/env bash
# Renders the brand images and the application icons from their SVG sources
# in images/src/. The rendered PNGs and the ICO file are committed, so this
# only needs running after a source changes (needs rsvg-convert and python3).
set -euo pipefail
cd "$(dirname "$0")/.."

src=images/src
icons=desktop/icons

rsvg-convert -w 1114 -h 266 "$src/stallwise-logo.svg" -o images/stallwise-logo.png
rsvg-convert -w 1100 -h 1100 "$src/stallwise-mark.svg" -o images/stallwise-mark.png

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$src/stallwise-mark.svg" -o "$tmp/$size.png"
done
cp "$tmp/32.png" "$icons/32x32.png"
cp "$tmp/128.png" "$icons/128x128.png"
cp "$tmp/256.png" "$icons/128x128@2x.png"

# The ICO container keeps every image PNG-encoded, in the order Windows
# resources list them (32 first: it is the default window icon).
python3 - "$icons/icon.ico" "$tmp"/{32,16,24,48,64,256}.png <<'PY'
import struct, sys

out, pngs = sys.argv[1], sys.argv[2:]
images = [open(p, 'rb').read() for p in pngs]
header = struct.pack('<HHH', 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries, blobs = b'', b''
for data in images:
    if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR':
        sys.exit('not a PNG file')
    width, height = struct.unpack('>II', data[16:24])
    # A size of 256 is written as 0 in the one-byte fields.
    entries += struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
    blobs += data
with open(out, 'wb') as f:
    f.write(header + entries + blobs)
PY
echo "rendered images/ and $icons/"
