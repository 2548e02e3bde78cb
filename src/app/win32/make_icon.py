#!/usr/bin/env python3
"""Draws t638.ico: a rectangle whose lower-left corner carries an origin mark.

Run from anywhere; writes the icon beside this script. Pure standard library,
so the icon can be redrawn on any machine:  python3 make_icon.py
"""
import os
import struct

SIZES = (16, 24, 32, 48)
SUPER = 4  # samples per pixel edge, for smooth edges

# Shape in unit coordinates, y downwards.
RECT = (0.20, 0.14, 0.90, 0.72)  # left, top, right, bottom
ORIGIN = (RECT[0], RECT[3])
FILL = (0xF4, 0xFA, 0xF4)
EDGE = (0x1E, 0x3C, 0x28)
MARK = (0xD0, 0x20, 0x20)


def coverage(size, inside):
    """Fraction of each pixel's samples for which inside(x, y) holds."""
    out = []
    step = 1.0 / (size * SUPER)
    for py in range(size):
        row = []
        for px in range(size):
            hits = 0
            for sy in range(SUPER):
                y = (py * SUPER + sy + 0.5) * step
                for sx in range(SUPER):
                    x = (px * SUPER + sx + 0.5) * step
                    if inside(x, y):
                        hits += 1
            row.append(hits / (SUPER * SUPER))
        out.append(row)
    return out


def render(size):
    # Strokes never get thinner than one pixel, so the small sizes stay crisp.
    edge_px = max(1, round(0.06 * size))
    cross_px = max(1, round(0.045 * size))
    edge, cross = edge_px / size, cross_px / size

    def snap(v, width_px):
        # Centre a stroke of whole pixels on the pixel grid: no blurry edges.
        half = 0.5 if width_px % 2 else 0.0
        return (round(v * size - half) + half) / size

    l, t, r, b = (snap(v, edge_px) for v in RECT)
    ox, oy = snap(ORIGIN[0], cross_px), snap(ORIGIN[1], cross_px)
    arm = 0.18
    radius = 0.10

    def in_rect(x, y):
        return l <= x <= r and t <= y <= b

    def in_edge(x, y):
        outer = l - edge / 2 <= x <= r + edge / 2 and t - edge / 2 <= y <= b + edge / 2
        inner = l + edge / 2 < x < r - edge / 2 and t + edge / 2 < y < b - edge / 2
        return outer and not inner

    def in_mark(x, y):
        horiz = abs(y - oy) <= cross / 2 and abs(x - ox) <= arm
        vert = abs(x - ox) <= cross / 2 and abs(y - oy) <= arm
        dot = (x - ox) ** 2 + (y - oy) ** 2 <= radius ** 2
        return horiz or vert or dot

    layers = [(FILL, coverage(size, in_rect)), (EDGE, coverage(size, in_edge)),
              (MARK, coverage(size, in_mark))]
    pixels = []  # rows top-down of (b, g, r, a)
    for y in range(size):
        row = []
        for x in range(size):
            cr = cg = cb = 0.0
            ca = 0.0
            for (rr, gg, bb), cov in layers:
                a = cov[y][x]
                # "over" compositing with premultiplied accumulators
                cr = rr * a + cr * (1 - a)
                cg = gg * a + cg * (1 - a)
                cb = bb * a + cb * (1 - a)
                ca = a + ca * (1 - a)
            if ca > 0:
                px = (round(cb / ca), round(cg / ca), round(cr / ca), round(ca * 255))
            else:
                px = (0, 0, 0, 0)
            row.append(px)
        pixels.append(row)
    return pixels


def dib(size, pixels):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    color = b''.join(bytes(p) for row in reversed(pixels) for p in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + color + bytes(mask)


def main():
    images = [(s, dib(s, render(s))) for s in SIZES]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        dim = 0 if size >= 256 else size
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, data in images)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 't638.ico')
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
