#!/usr/bin/env python3
"""Draws the speakers' dialogue portraits (assets/textures/portrait_*.png) in the game's silhouette style:
a twilight gradient, a dark figure with a thin warm rim, and colour only in the eyes. Run it again after a
change; it needs nothing beyond the Python standard library."""
import math
import os
import struct
import zlib

SIZE = 128
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "textures")


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def ellipse(x, y, cx, cy, rx, ry):
    return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * min(rx, ry)


def triangle(x, y, a, b, c):
    # Negative inside; outside, the distance to the farthest edge line (enough for a one-pixel rim).
    o = 1 if ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) > 0 else -1

    def outside(p, q):
        ex, ey = q[0] - p[0], q[1] - p[1]
        return -o * (ex * (y - p[1]) - ey * (x - p[0])) / math.hypot(ex, ey)

    return max(outside(a, b), outside(b, c), outside(c, a))


def union(*d):
    return min(d)


def devil(x, y):
    head = circle(x, y, 64, 72, 30)
    horns = union(triangle(x, y, (40, 58), (52, 48), (30, 22)), triangle(x, y, (88, 58), (76, 48), (98, 22)))
    body = ellipse(x, y, 64, 132, 40, 34)
    return union(head, horns, body), [((53, 70), 5.0), ((75, 70), 5.0)], (1.0, 0.45, 0.12)


def oldvoice(x, y):
    hood = union(ellipse(x, y, 64, 64, 30, 36), triangle(x, y, (64, 12), (40, 50), (88, 50)))
    robe = triangle(x, y, (64, 40), (10, 140), (118, 140))
    return union(hood, robe), [((57, 70), 3.0), ((71, 70), 3.0)], (0.65, 0.8, 1.0)


def witch(x, y):
    hat = union(triangle(x, y, (64, 4), (44, 48), (86, 48)), ellipse(x, y, 64, 50, 40, 6))
    head = circle(x, y, 64, 70, 21)
    hair = union(triangle(x, y, (44, 54), (30, 110), (52, 80)), triangle(x, y, (84, 54), (98, 110), (76, 80)))
    body = ellipse(x, y, 64, 128, 34, 32)
    return union(hat, head, hair, body), [((56, 70), 3.5), ((72, 70), 3.5)], (0.45, 1.0, 0.5)


def draw(figure):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            for sy in (0.25, 0.75):
                for sx in (0.25, 0.75):
                    x, y = px + sx, py + sy
                    t = y / SIZE
                    sky = (0.10 + 0.35 * t, 0.07 + 0.13 * t, 0.20 + 0.08 * t)
                    d, eyes, glow = figure(x, y)
                    if d < 0:
                        # A thin warm rim on the upper left edge, dark inside.
                        rim = max(0.0, 1 + d / 2.0) * (1 if (x + y) < 140 else 0.35)
                        c = [0.04 + 0.6 * rim, 0.03 + 0.4 * rim, 0.06 + 0.3 * rim]
                    else:
                        c = list(sky)
                    for (ex, ey), r in eyes:
                        e = math.hypot(x - ex, y - ey)
                        if e < r * 2.6:
                            k = 1.0 if e < r else max(0.0, 1 - (e - r) / (r * 1.6)) * 0.55
                            c = [c[i] + (glow[i] - c[i]) * k for i in range(3)]
                    acc = [acc[i] + c[i] / 4 for i in range(3)]
            # Round the picture's corners so it sits in the box's frame.
            corner = max(abs(px + 0.5 - 64) - 52, 0) ** 2 + max(abs(py + 0.5 - 64) - 52, 0) ** 2
            alpha = 255 if corner < 100 else max(0, int(255 * (1 - (math.sqrt(corner) - 10))))
            row += [min(255, int(v * 255)) for v in acc] + [alpha]
        rows.append(row)
    return rows


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, figure in (("devil", devil), ("oldvoice", oldvoice), ("witch", witch)):
        png(os.path.join(OUT, "portrait_" + name + ".png"), draw(figure))
