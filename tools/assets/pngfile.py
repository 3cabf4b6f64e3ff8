"""Minimal PNG writer: 8-bit RGBA, non-interlaced, no colour-space chunks.

Textures stay plain UNORM on every loader only when the file carries no sRGB, gAMA or iCCP chunk,
so nothing but IHDR, IDAT and IEND is written. Output is deterministic (fixed zlib level).
"""
import struct
import zlib


class Image:
    """An RGBA image held as one bytearray, row 0 at the top."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = bytearray(bytes(fill) * (width * height))

    def get(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.pixels[i:i + 4])

    def set(self, x, y, rgba):
        i = (y * self.width + x) * 4
        self.pixels[i:i + 4] = bytes(clamp_rgba(rgba))

    def blend(self, x, y, rgba, coverage=1.0):
        """Source-over blend of rgba (alpha 0-255) scaled by coverage onto the pixel."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            return
        a = (rgba[3] / 255.0) * coverage
        if a <= 0.0:
            return
        i = (y * self.width + x) * 4
        dr, dg, db, da = self.pixels[i:i + 4]
        da_f = da / 255.0
        out_a = a + da_f * (1.0 - a)
        if out_a <= 0.0:
            return
        res = []
        for s, d in zip(rgba[:3], (dr, dg, db)):
            res.append((s * a + d * da_f * (1.0 - a)) / out_a)
        res.append(out_a * 255.0)
        self.pixels[i:i + 4] = bytes(clamp_rgba(res))


def clamp_rgba(c):
    return [max(0, min(255, int(round(v)))) for v in c]


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode(image):
    stride = image.width * 4
    raw = bytearray()
    for y in range(image.height):
        raw.append(0)  # filter type None
        raw += image.pixels[y * stride:(y + 1) * stride]
    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def save(image, path):
    with open(path, "wb") as f:
        f.write(encode(image))
