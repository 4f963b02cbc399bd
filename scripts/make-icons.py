#!/usr/bin/env python3
"""Draws the application's mark (a calm teal rounded square holding a white vault door) and writes
icons/icon.png, icon.ico, icon.icns and the 512 x 512 raw RGBA default window icon. Standard library only."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'icons')
BG = (22, 94, 99)
FG = (250, 250, 247)


def coverage(x, y, size):
    """Returns (alpha of the tile, alpha of the white mark) for the pixel centre (x, y)."""
    s = size / 512.0
    cx = cy = size / 2.0
    # Rounded square, corner radius 110 on a 512 grid, 16 px margin.
    half = (256 - 16) * s
    r = 110 * s
    dx = max(abs(x - cx) - (half - r), 0.0)
    dy = max(abs(y - cy) - (half - r), 0.0)
    tile = min(max(r - math.hypot(dx, dy) + 0.5, 0.0), 1.0)
    # Vault door: a ring, a hub and three spokes.
    d = math.hypot(x - cx, y - cy)
    ring = min(max(0.5 - abs(d - 150 * s) + 18 * s, 0.0), 1.0)
    hub = min(max(40 * s - d + 0.5, 0.0), 1.0)
    spoke = 0.0
    if d < 150 * s:
        ang = math.atan2(y - cy, x - cx)
        for k in range(3):
            a = ang - (k * 2 * math.pi / 3 - math.pi / 2)
            dist = abs(d * math.sin(a))
            if math.cos(a) > 0:
                spoke = max(spoke, min(max(12 * s - dist + 0.5, 0.0), 1.0))
    return tile, max(ring, hub, spoke)


def render(size):
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            tile, mark = coverage(x + 0.5, y + 0.5, size)
            rgb = [round(BG[i] * (1 - mark) + FG[i] * mark) for i in range(3)]
            row += bytes(rgb + [round(255 * tile)])
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b''.join(b'\x00' + r for r in rows)
    ihdr = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def ico(images):
    head = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b'', b''
    for size, data in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(data), offset + len(blobs))
        blobs += data
    return head + entries + blobs


def icns(images):
    body = b''.join(kind + struct.pack('>I', len(data) + 8) + data for kind, data in images)
    return b'icns' + struct.pack('>I', len(body) + 8) + body


def main():
    os.makedirs(OUT, exist_ok=True)
    big = render(512)
    png512 = png(big, 512)
    small = {n: png(render(n), n) for n in (256, 32, 16)}
    with open(os.path.join(OUT, 'icon.png'), 'wb') as f:
        f.write(png512)
    with open(os.path.join(OUT, 'icon-512.rgba'), 'wb') as f:
        f.write(b''.join(big))
    with open(os.path.join(OUT, 'icon.ico'), 'wb') as f:
        f.write(ico([(256, small[256]), (32, small[32]), (16, small[16])]))
    with open(os.path.join(OUT, 'icon.icns'), 'wb') as f:
        f.write(icns([(b'ic08', small[256]), (b'ic09', png512)]))


if __name__ == '__main__':
    main()
