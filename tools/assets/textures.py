#!/usr/bin/env python3
"""Writes every texture of the game (PNG, 8-bit RGBA) from code alone.

Usage: textures.py <Resources directory>
Deterministic: fixed seeds, no timestamps. Python 3 standard library only.
"""
import math
import os
import random
import sys

import font
import pngfile
from pngfile import Image

# ---------------------------------------------------------------- helpers


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return tuple(lerp(a, b, t) for a, b in zip(c0, c1))


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3.0 - 2.0 * t)


class TileNoise:
    """Value noise that tiles over a period of `cells` lattice cells."""

    def __init__(self, cells, seed):
        rng = random.Random(seed)
        self.cells = cells
        self.values = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, u, v):
        """u, v in lattice units; wraps."""
        n = self.cells
        x0, y0 = math.floor(u), math.floor(v)
        fx, fy = u - x0, v - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        x0 %= n
        y0 %= n
        x1, y1 = (x0 + 1) % n, (y0 + 1) % n
        a = lerp(self.values[y0][x0], self.values[y0][x1], fx)
        b = lerp(self.values[y1][x0], self.values[y1][x1], fx)
        return lerp(a, b, fy)


def fractal(noises, u, v):
    """Sum of octaves; each noise is sampled at u, v scaled to its lattice."""
    total, weight, amp = 0.0, 0.0, 1.0
    for n in noises:
        total += n.at(u * n.cells, v * n.cells) * amp
        weight += amp
        amp *= 0.5
    return total / weight


# ---------------------------------------------------------------- HUD font sheet

CELL_W, CELL_H = 32, 56
PIXEL_W, PIXEL_H = 4, 5          # one font pixel in texels: strokes survive the squash to 24 x 24
GLYPH_X0 = (CELL_W - font.WIDTH * PIXEL_W) // 2     # 6
GLYPH_Y0 = (CELL_H - font.HEIGHT * PIXEL_H) // 2    # 5
OUTLINE_X, OUTLINE_Y = 2, 4      # outline thickness in texels (taller, since rows are squashed more)
FONT_OUTLINE = (22, 26, 52, 255)


def hud_texture():
    image = Image(512, 512)
    columns = image.width // CELL_W
    for k, char in enumerate(font.GLYPH_ORDER):
        cx, cy = (k % columns) * CELL_W, (k // columns) * CELL_H
        glyph = font.GLYPHS[char]
        fill = [[False] * CELL_W for _ in range(CELL_H)]
        for gy in range(font.HEIGHT):
            for gx in range(font.WIDTH):
                if glyph[gy][gx]:
                    for y in range(PIXEL_H):
                        for x in range(PIXEL_W):
                            fill[GLYPH_Y0 + gy * PIXEL_H + y][GLYPH_X0 + gx * PIXEL_W + x] = True
        for y in range(CELL_H):
            for x in range(CELL_W):
                if fill[y][x]:
                    t = (y - GLYPH_Y0) / (font.HEIGHT * PIXEL_H)
                    image.set(cx + x, cy + y, mix((255, 255, 255, 255), (214, 228, 255, 255), t))
                    continue
                near = any(fill[yy][xx]
                           for yy in range(max(0, y - OUTLINE_Y), min(CELL_H, y + OUTLINE_Y + 1))
                           for xx in range(max(0, x - OUTLINE_X), min(CELL_W, x + OUTLINE_X + 1)))
                if near:
                    image.set(cx + x, cy + y, FONT_OUTLINE)
    return image


# ---------------------------------------------------------------- title sheet (background and banners)

TITLE_W, TITLE_H = 960, 540
TITLE_BACKGROUND = (132, 196, 248, 255)   # drawn at half brightness behind the banners
BANNER_HEIGHT = 143


def text_cells(text):
    """(column, row) of every lit font pixel of text, glyphs 6 pixels apart."""
    cells = set()
    for i, char in enumerate(text):
        if char == " ":
            continue
        glyph = font.GLYPHS[char]
        for gy in range(font.HEIGHT):
            for gx in range(font.WIDTH):
                if glyph[gy][gx]:
                    cells.add((i * (font.WIDTH + 1) + gx, gy))
    return cells


def rounded_distance(cells, scale, px, py):
    """Distance from point (px, py) (in texels, text space) to the rounded union of the cells.
    Each cell is a square pulled in by `r` on the sides with no lit neighbour and grown back by
    `r`, so outer corners come out round while neighbours join without a seam."""
    r = 2.5
    cx, cy = int(px // scale), int(py // scale)
    best = 1e9
    for yy in range(cy - 1, cy + 2):
        for xx in range(cx - 1, cx + 2):
            if (xx, yy) not in cells:
                continue
            x0 = xx * scale + (-r if (xx - 1, yy) in cells else r)
            x1 = (xx + 1) * scale + (r if (xx + 1, yy) in cells else -r)
            y0 = yy * scale + (-r if (xx, yy - 1) in cells else r)
            y1 = (yy + 1) * scale + (r if (xx, yy + 1) in cells else -r)
            dx = max(x0 - px, 0.0, px - x1)
            dy = max(y0 - py, 0.0, py - y1)
            best = min(best, math.hypot(dx, dy) - r)
    return best


def draw_banner_text(image, text, scale, centre_x, top, top_colour, bottom_colour, outline_colour,
                     outline, shadow=(5, 6)):
    cells = text_cells(text)
    columns = len(text) * (font.WIDTH + 1) - 1
    rows = 7
    width = columns * scale
    left = centre_x - width / 2.0
    margin = outline + max(shadow) + 2
    for y in range(int(top - margin), int(top + rows * scale + margin) + 1):
        for x in range(int(left - margin), int(left + width + margin) + 1):
            px, py = x + 0.5 - left, y + 0.5 - top
            d = rounded_distance(cells, scale, px, py)
            ds = rounded_distance(cells, scale, px - shadow[0], py - shadow[1])
            # shadow, then outline, then the fill, each anti-aliased over one texel
            shadow_cov = max(0.0, min(1.0, outline + 0.5 - ds))
            if shadow_cov > 0:
                image.blend(x, y, (20, 20, 40, 120), shadow_cov)
            outline_cov = max(0.0, min(1.0, outline + 0.5 - d))
            if outline_cov > 0:
                image.blend(x, y, outline_colour, outline_cov)
            fill_cov = max(0.0, min(1.0, 0.5 - d))
            if fill_cov > 0:
                t = max(0.0, min(1.0, py / (rows * scale)))
                colour = mix(top_colour, bottom_colour, t)
                # a soft shine across the upper third
                shine = 0.35 * (1.0 - smoothstep(0.18, 0.36, t)) * smoothstep(0.02, 0.12, t)
                colour = mix(colour, (255, 255, 255, 255), shine)
                image.blend(x, y, colour, fill_cov)


def inside_heart(px, py, size):
    """True inside a heart of height about `size` centred on the origin (y down)."""
    x, y = px / (size * 0.62), -py / (size * 0.62) + 0.12
    q = x * x + y * y - 1.0
    return q * q * q - x * x * y * y * y <= 0.0


def draw_heart(image, cx, cy, size, fill_top, fill_bottom, outline_colour, outline):
    half = int(size) + outline + 2
    samples = [(i + 0.5) / 4.0 for i in range(4)]
    for y in range(cy - half, cy + half + 1):
        for x in range(cx - half, cx + half + 1):
            o = f = 0
            for sy in samples:
                for sx in samples:
                    px, py = x + sx - cx, y + sy - cy
                    o += inside_heart(px, py, size + 2 * outline)
                    f += inside_heart(px, py, size)
            if o:
                image.blend(x, y, outline_colour, o / 16.0)
            if f:
                t = max(0.0, min(1.0, (y - (cy - size * 0.5)) / size))
                colour = mix(fill_top, fill_bottom, t)
                glint = math.hypot(x - (cx - size * 0.22), y - (cy - size * 0.2)) / (size * 0.12)
                colour = mix(colour, (255, 252, 230, 255), max(0.0, 1.0 - glint))
                image.blend(x, y, colour, f / 16.0)


def draw_sparkle(image, cx, cy, size, colour):
    """A four-pointed star."""
    for y in range(int(cy - size) - 1, int(cy + size) + 2):
        for x in range(int(cx - size) - 1, int(cx + size) + 2):
            dx, dy = abs(x + 0.5 - cx) / size, abs(y + 0.5 - cy) / size
            if dx > 1 or dy > 1:
                continue
            # astroid-like: (dx^0.5 + dy^0.5) <= 1
            v = math.sqrt(dx) + math.sqrt(dy)
            cov = max(0.0, min(1.0, (1.0 - v) * size * 0.5))
            if cov > 0:
                image.blend(x, y, colour, cov)


def title_texture():
    image = Image(TITLE_W, TITLE_H)
    # The menu background stretches the top-left texels over the whole screen.
    for y in range(4):
        for x in range(4):
            image.set(x, y, TITLE_BACKGROUND)
    # Title banner, shown from row 74 (rows 200-216 also belong to the game-over band: kept clear).
    draw_banner_text(image, "Larkdash", 14, TITLE_W // 2, 84, (255, 244, 150, 255), (255, 148, 40, 255),
                     (74, 36, 18, 255), 5)
    for (x, y, s) in ((112, 104, 14), (132, 170, 9), (846, 100, 12), (858, 166, 16), (884, 134, 7)):
        draw_sparkle(image, x, y, s, (255, 255, 230, 255))
    # Game-over banner, shown from row 200 (its rows 200-216 stay clear).
    draw_banner_text(image, "GAME OVER", 12, TITLE_W // 2, 238, (214, 214, 255, 255), (112, 92, 206, 255),
                     (26, 20, 64, 255), 5)
    # Result banner, shown from row 375 (rows 510-517 stay clear of the text drawn over them).
    draw_banner_text(image, "CLEAR!", 14, TITLE_W // 2, 392, (226, 255, 160, 255), (44, 186, 92, 255),
                     (16, 62, 32, 255), 5)
    for cx in (166, 794):
        draw_heart(image, cx, 442, 64, (255, 236, 130, 255), (240, 150, 30, 255), (90, 50, 10, 255), 4)
    for (x, y, s) in ((112, 396, 10), (850, 394, 12), (214, 490, 7), (744, 488, 8)):
        draw_sparkle(image, x, y, s, (255, 255, 230, 255))
    # Rows 200-216 and 510-517 must stay clear (overlaps of the bands and the text lines).
    for y in list(range(200, 217)) + list(range(510, 518)):
        for x in range(TITLE_W):
            image.set(x, y, (0, 0, 0, 0))
    return image


# ---------------------------------------------------------------- toon ramp

def tone_texture():
    image = Image(256, 4)
    shadow = (152, 158, 190, 255)
    lit = (255, 255, 255, 255)
    for x in range(256):
        u = (x + 0.5) / 256.0
        colour = mix(shadow, lit, smoothstep(0.45, 0.55, u))
        for y in range(4):
            image.set(x, y, colour)
    return image


# ---------------------------------------------------------------- model textures

def terrain_textures():
    out = {}
    # grass: soft green noise with a few lighter blades and tiny flowers
    noise = [TileNoise(4, 11), TileNoise(8, 12), TileNoise(16, 13), TileNoise(32, 14)]
    grass = Image(128, 128)
    rng = random.Random(21)
    for y in range(128):
        for x in range(128):
            n = fractal(noise, x / 128.0, y / 128.0)
            grass.set(x, y, mix((84, 168, 72, 255), (140, 210, 96, 255), smoothstep(0.25, 0.75, n)))
    for _ in range(90):
        x, y = rng.randrange(128), rng.randrange(128)
        for k in range(3):
            grass.set(x, (y + k) % 128, (170, 226, 118, 255))
    for _ in range(10):
        x, y = rng.randrange(128), rng.randrange(128)
        colour = rng.choice([(255, 250, 240, 255), (255, 220, 90, 255), (250, 170, 200, 255)])
        for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
            grass.set((x + dx) % 128, (y + dy) % 128, colour)
        grass.set(x, y, (255, 200, 60, 255))
    out["grass.png"] = grass

    # rock: warm grey strata
    noise = [TileNoise(4, 31), TileNoise(8, 32), TileNoise(16, 33)]
    rock = Image(128, 128)
    for y in range(128):
        for x in range(128):
            n = fractal(noise, x / 128.0, y / 128.0)
            band = 0.5 + 0.5 * math.sin((y / 128.0) * 2 * math.pi * 6 + n * 5.0)
            base = mix((128, 116, 104, 255), (176, 164, 146, 255), n)
            rock.set(x, y, mix(base, (108, 96, 88, 255), 0.35 * band))
    out["rock.png"] = rock

    # sand: pale, lightly speckled
    noise = [TileNoise(8, 41), TileNoise(16, 42), TileNoise(32, 43)]
    sand = Image(128, 128)
    rng = random.Random(44)
    for y in range(128):
        for x in range(128):
            n = fractal(noise, x / 128.0, y / 128.0)
            sand.set(x, y, mix((222, 196, 140, 255), (242, 222, 170, 255), n))
    for _ in range(160):
        sand.set(rng.randrange(128), rng.randrange(128), (196, 166, 118, 255))
    out["sand.png"] = sand
    return out


def platform_textures():
    top = Image(256, 256)
    noise = [TileNoise(8, 51), TileNoise(16, 52)]
    for y in range(256):
        for x in range(256):
            u, v = (x + 0.5) / 256.0 * 2 - 1, (y + 0.5) / 256.0 * 2 - 1
            r = math.hypot(u, v)
            n = fractal(noise, x / 256.0, y / 256.0)
            colour = mix((126, 150, 200, 255), (150, 176, 222, 255), n)     # blue stone
            if 0.86 < r:
                colour = (232, 196, 84, 255)                                # gold edge
            elif 0.80 < r <= 0.86:
                colour = (70, 84, 130, 255)
            # the centre marker: a ring and a star where the last heart waits
            if 0.30 < r < 0.38:
                colour = (255, 236, 140, 255)
            angle = math.atan2(v, u)
            star = 0.22 * (0.55 + 0.45 * math.cos(5 * angle))
            if r < star:
                colour = (255, 214, 74, 255)
            top.set(x, y, colour)
    side = Image(64, 64)
    for y in range(64):
        for x in range(64):
            stripe = (x // 8) % 2
            colour = (96, 112, 168, 255) if stripe else (118, 136, 190, 255)
            if y < 8 or y >= 56:
                colour = (232, 196, 84, 255)
            side.set(x, y, colour)
    return {"platform.png": top, "platform_side.png": side}


def sky_texture():
    image = Image(512, 256)
    zenith, middle, horizon = (64, 124, 214, 255), (118, 178, 238, 255), (214, 236, 250, 255)
    rng = random.Random(61)
    clouds = []
    for _ in range(14):
        cx = rng.uniform(0, 512)
        cy = rng.uniform(150, 228)
        for _ in range(5):
            clouds.append((cx + rng.uniform(-40, 40), cy + rng.uniform(-8, 8),
                           rng.uniform(18, 34), rng.uniform(9, 15)))
    for y in range(256):
        t = y / 255.0          # 0 at the zenith (top), 1 at the horizon
        base = mix(zenith, middle, smoothstep(0.0, 0.6, t)) if t < 0.6 else mix(middle, horizon, smoothstep(0.6, 1.0, t))
        for x in range(512):
            c = 0.0
            for (cx, cy, rx, ry) in clouds:
                dx = (x - cx + 256) % 512 - 256     # wraps around the dome
                d = (dx / rx) ** 2 + ((y - cy) / ry) ** 2
                if d < 1.0:
                    c = max(c, 1.0 - d)
            image.set(x, y, mix(base, (255, 255, 255, 255), min(1.0, smoothstep(0.0, 0.35, c)) * 0.85))
    return image


def heart_texture():
    image = Image(128, 128)
    for y in range(128):
        for x in range(128):
            u, v = x / 127.0, y / 127.0
            t = 0.5 + 0.5 * math.sin((u - v) * math.pi * 1.2)
            colour = mix((236, 162, 30, 255), (255, 220, 96, 255), t)
            # a bright glint in the upper left
            g = math.hypot(u - 0.3, v - 0.28)
            colour = mix(colour, (255, 250, 220, 255), 1.0 - smoothstep(0.05, 0.16, g))
            image.set(x, y, colour)
    return image


# Colour swatches of the character's atlas: 8 x 8 cells of 32 texels; the model's UVs point at the
# cell centres. Keep in step with LARK_SWATCHES in lark.py.
LARK_SWATCHES = {
    "feather": (0, 0, (196, 122, 70)),     # warm brown back, head and wings
    "feather_dark": (1, 0, (142, 84, 50)),
    "belly": (2, 0, (252, 236, 200)),      # cream front
    "beak": (3, 0, (255, 184, 48)),
    "leg": (4, 0, (240, 140, 60)),
    "eye": (5, 0, (34, 28, 40)),
    "eye_shine": (6, 0, (255, 255, 255)),
    "cheek": (7, 0, (255, 150, 150)),
    "scarf": (0, 1, (230, 70, 80)),        # a red scarf
    "scarf_light": (1, 1, (250, 120, 110)),
    "crest": (2, 1, (170, 98, 56)),
}


def lark_texture():
    image = Image(256, 256, LARK_SWATCHES["feather"][2] + (255,))   # unused cells: plain feather
    for (col, row, rgb) in LARK_SWATCHES.values():
        for y in range(row * 32, row * 32 + 32):
            for x in range(col * 32, col * 32 + 32):
                # a gentle vertical shade inside each swatch keeps flat parts from looking dead
                k = 1.0 + 0.06 * ((y - row * 32) / 31.0 - 0.5)
                image.set(x, y, [c * k for c in rgb] + [255])
    return image


# ---------------------------------------------------------------- main

def main():
    if len(sys.argv) != 2:
        sys.exit("usage: textures.py <Resources directory>")
    root = os.path.join(sys.argv[1], "textures")
    outputs = {
        "HUD/UITexture.png": hud_texture(),
        "Title/TitleSample.png": title_texture(),
        "ToonShader/Tone.png": tone_texture(),
        "SkyDome/sky.png": sky_texture(),
        "GoldenHeart/heart.png": heart_texture(),
        "Lark/lark.png": lark_texture(),
    }
    for name, image in terrain_textures().items():
        outputs["TerrainSample/" + name] = image
    for name, image in platform_textures().items():
        outputs["Platform/" + name] = image
    for name, image in sorted(outputs.items()):
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        pngfile.save(image, path)
        print("wrote", path)


if __name__ == "__main__":
    main()
