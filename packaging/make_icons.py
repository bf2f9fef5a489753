#!/usr/bin/env python3
"""Draws the game's icon at 64, 128 and 256 pixels: a twilight sky in a rounded square, the moon with its halo,
a low mist band, and the cat's silhouette on a hill with a thin rim light and glowing eyes.

Pure Python (zlib and struct only), so it runs on any machine that builds the game:
    python3 packaging/make_icons.py        # writes packaging/icons/gloamhold-N.png
"""
import math
import os
import struct
import zlib

SKY_TOP = (0.09, 0.07, 0.19)
SKY_LOW = (0.45, 0.24, 0.38)
MOON = (1.0, 0.98, 0.92)
HALO = (0.95, 0.85, 0.90)
MIST = (0.62, 0.45, 0.60)
SHAPE = (0.06, 0.04, 0.08)
RIM = (0.92, 0.60, 0.48)
EYE = (1.0, 0.84, 0.30)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def inside_rounded_square(x, y, r=0.2):
    dx = max(r - x, 0, x - (1 - r))
    dy = max(r - y, 0, y - (1 - r))
    return dx * dx + dy * dy <= r * r


def hill(x):
    """Top of the hill at x (y grows downwards)."""
    return 0.80 - 0.06 * math.sin(x * 2.6 + 0.4) + 0.012 * math.sin(x * 17.0)


def in_cat(x, y):
    # head, ears, body and tail, standing on the hill
    hx, hy, hr = 0.36, 0.56, 0.085
    if (x - hx) ** 2 + (y - hy) ** 2 <= hr * hr:
        return True
    for ex, sgn in ((hx - 0.05, -1), (hx + 0.05, 1)):
        # an ear: a triangle from the head's top up to a point
        tip = (ex + sgn * 0.02, hy - 0.15)
        base_l, base_r = (ex - 0.035, hy - 0.04), (ex + 0.035, hy - 0.04)
        if point_in_triangle((x, y), tip, base_l, base_r):
            return True
    bx, by = hx + 0.01, hy + 0.14
    if ((x - bx) / 0.075) ** 2 + ((y - by) / 0.11) ** 2 <= 1:
        return True
    # the tail: a thick curve rising behind
    for i in range(24):
        t = i / 23
        cx = bx - 0.07 - 0.09 * t
        cy = by + 0.06 - 0.16 * t + 0.07 * t * t
        if (x - cx) ** 2 + (y - cy) ** 2 <= 0.016 ** 2:
            return True
    return False


def point_in_triangle(p, a, b, c):
    def side(p1, p2, p3):
        return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])

    d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def in_eye(x, y):
    for ex in (0.325, 0.395):
        if ((x - ex) / 0.022) ** 2 + ((y - 0.555) / 0.011) ** 2 <= 1:
            return True
    return False


def sample(x, y):
    """Colour and alpha of one point of the icon, x and y in 0..1 from the top-left."""
    if not inside_rounded_square(x, y):
        return (0, 0, 0), 0.0
    c = mix(SKY_TOP, SKY_LOW, min(1.0, y / 0.85))
    # the moon's halo, then the moon
    d = math.hypot(x - 0.70, y - 0.28)
    c = mix(c, HALO, 0.45 * max(0.0, 1 - (d - 0.12) / 0.20) ** 2 if d > 0.12 else 0.45)
    if d <= 0.12:
        c = MOON
    # a mist band low in the sky
    c = mix(c, MIST, 0.35 * math.exp(-(((y - 0.70 - 0.02 * math.sin(x * 6)) / 0.05) ** 2)))
    top = hill(x)
    if in_cat(x, y) or y >= top:
        c = SHAPE
        if y >= top and y - top < 0.012 and not in_cat(x, y - 0.02):
            c = mix(SHAPE, RIM, 1 - (y - top) / 0.012)
    if in_eye(x, y):
        c = EYE
    return c, 1.0


def render(size, ss=3):
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            alpha = 0.0
            for sy in range(ss):
                for sx in range(ss):
                    c, a = sample((px + (sx + 0.5) / ss) / size, (py + (sy + 0.5) / ss) / size)
                    for i in range(3):
                        acc[i] += c[i] * a
                    alpha += a
            n = ss * ss
            if alpha > 0:
                rgb = [min(255, round(255 * v / alpha)) for v in acc]
            else:
                rgb = [0, 0, 0]
            row += bytes(rgb + [round(255 * alpha / n)])
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as fh:
        fh.write(png)


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons")
    os.makedirs(out, exist_ok=True)
    for size in (64, 128, 256):
        write_png(os.path.join(out, "gloamhold-%d.png" % size), size, render(size))
