#!/usr/bin/env python3
"""Draws the program's icon, a stick of dynamite with a burning fuse, into an .ico file.

Run it again only to change the picture: the icon it wrote is kept in the repository.
Usage: make_icon.py OUT.ico
"""
import struct
import sys

RED = (200, 30, 30, 255)
DARK_RED = (120, 10, 10, 255)
BAND = (90, 60, 20, 255)
FUSE = (60, 60, 60, 255)
SPARK = (255, 210, 0, 255)
SPARK_CORE = (255, 255, 200, 255)
CLEAR = (0, 0, 0, 0)


def draw(size):
    s = size / 32.0
    px = [[CLEAR] * size for _ in range(size)]

    def put(x, y, c):
        if 0 <= x < size and 0 <= y < size:
            px[y][x] = c

    def box(x0, y0, x1, y1, c):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                put(x, y, c)

    # The stick, shaded on its right side, with two paper bands.
    box(9, 12, 23, 30, RED)
    box(20, 12, 23, 30, DARK_RED)
    box(9, 16, 23, 18, BAND)
    box(9, 24, 23, 26, BAND)
    # The fuse curls up from the top of the stick.
    for i in range(int(8 * s)):
        put(int(16 * s) + i // 2, int(12 * s) - i, FUSE)
    # The spark at its end.
    cx, cy = int(20 * s), int(4 * s)
    r = max(1, int(3 * s))
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            d = abs(x - cx) + abs(y - cy)
            if d <= r:
                put(x, y, SPARK_CORE if d <= r // 2 else SPARK)
    return px


def image(size):
    px = draw(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(
        bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b''
    for row in reversed(px):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + xor + mask


def main():
    sizes = [16, 32, 48]
    images = [image(n) for n in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], 'wb') as f:
        f.write(out + b''.join(images))


if __name__ == '__main__':
    main()
