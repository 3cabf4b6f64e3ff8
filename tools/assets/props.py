"""The static models: the ground, the moving platform, the sky dome and the golden heart.

Run: blender -b --factory-startup --python tools/assets/props.py -- <target> <Resources directory>
Targets: terrain (fbx/TerrainSample.fbx), platform (fbx/Platform.fbx), skydome (fbx/SkyDome001.fbx),
heart (fbx/Heart.fbx), all. Coordinates are engine coordinates (see fbxkit).
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fbxkit  # noqa: E402
import geometry as geo  # noqa: E402
import groundcells  # noqa: E402


class MeshBuilder:
    """Triangles with per-corner UVs and a material slot each; vertices are not shared between
    triangles of different materials so that seams keep their own UVs."""

    def __init__(self):
        self.vertices, self.triangles, self.uvs, self.materials, self.smooth = [], [], [], [], []
        self._index = {}

    def vertex(self, p, key=None):
        if key is not None and key in self._index:
            return self._index[key]
        self.vertices.append(tuple(float(c) for c in p))
        index = len(self.vertices) - 1
        if key is not None:
            self._index[key] = index
        return index

    def triangle(self, a, b, c, uvs, material, smooth, facing=None):
        """a, b, c: vertex indices; facing: a direction the front should point along (the
        triangle is reversed if it points the other way)."""
        if facing is not None:
            pa, pb, pc = (self.vertices[i] for i in (a, b, c))
            n = geo.cross(geo.sub(pb, pa), geo.sub(pc, pa))
            if geo.dot(n, facing) < 0:
                b, c = c, b
                uvs = (uvs[0], uvs[2], uvs[1])
        self.triangles.append((a, b, c))
        self.uvs.extend(uvs)
        self.materials.append(material)
        self.smooth.append(smooth)

    def quad(self, p00, p10, p11, p01, uv00, uv10, uv11, uv01, material, smooth, facing):
        i = [self.vertex(p) for p in (p00, p10, p11, p01)]
        self.triangle(i[0], i[1], i[2], (uv00, uv10, uv11), material, smooth, facing)
        self.triangle(i[0], i[2], i[3], (uv00, uv11, uv01), material, smooth, facing)

    def build(self, name, materials):
        return fbxkit.make_mesh_object(name, self.vertices, self.triangles, self.uvs, materials,
                                       self.materials, self.smooth)


def texture(resources, store, file_name):
    return os.path.join(resources, "textures", store, file_name)


# ---------------------------------------------------------------- terrain

X_MIN, X_MAX, Z_MIN, Z_MAX = -20, 35, -10, 40
RIM_TOP = 4.0
RIM_WIDTH = 2.0
RIM_BOTTOM = -12.0

# (x, z, height, radius of the flat area): the start, each heart, the platform's footprint, and
# shaping points for the plateau, the hill and the basin.
PINS = [
    (0, 0, 0.0, 2.5),                                          # start
    (3, 8, 0.0, 1.5), (-11, 10, -4.0, 1.5), (13, 22, -3.0, 1.5), (0, 20, -6.0, 1.5),
    (-7, 18, -4.0, 1.5), (20, 20, 0.0, 1.5), (25, 15, 1.0, 1.5), (7, 30, -8.0, 1.5),
    (15, 10, 0.0, 1.5),                                        # hearts 1-9
    (10, 10, 0.0, 3.5),                                        # under the platform
    (-6, 2, 0.0, 1.0), (8, 1, 0.0, 1.0), (20, 6, 0.0, 1.0), (-15, -2, 0.3, 1.0), (28, 2, 0.5, 1.0),
    (0, -8, 0.6, 1.0), (15, -7, 0.4, 1.0), (-18, 5, 0.0, 1.0), (32, 10, 2.2, 1.0), (31, 20, 1.8, 1.0),
    (28, 30, 0.5, 1.0), (20, 36, -1.0, 1.0),                   # plateau, hill and east side
    (-2, 28, -7.0, 1.0), (-10, 26, -5.0, 1.0), (10, 37, -6.0, 1.0), (0, 37, -5.0, 1.0),
    (-16, 18, -2.0, 1.0), (-16, 32, -3.0, 1.0), (4, 14, -2.5, 1.0), (-4, 12, -1.5, 1.0),
    (19, 28, -1.5, 1.0), (7, 22, -5.0, 1.0), (-18, 38, -2.5, 1.0), (33, 38, 0.0, 1.0),
]


def terrain_height(x, z):
    total, weight = 0.0, 0.0
    for px, pz, h, r in PINS:
        d = math.hypot(x - px, z - pz) - r
        if d <= 0.0:
            return h
        w = 1.0 / (d * d)
        total += w * h
        weight += w
    return total / weight


def terrain_surface():
    rng = random.Random(7)
    heights = {}
    for z in range(Z_MIN, Z_MAX + 1):
        for x in range(X_MIN, X_MAX + 1):
            h = terrain_height(x, z)
            # a little unevenness away from the places the game relies on
            clearance = min(math.hypot(x - px, z - pz) - r for px, pz, _, r in PINS[:11])
            if clearance > 1.0:
                h += rng.uniform(-0.18, 0.18) * min(1.0, clearance - 1.0)
            heights[(x, z)] = round(h, 4)
    return heights


# The ground's cells: no point of the 1-unit grid's surface moves by more than TERRAIN_TOLERANCE,
# and none where the game relies on the height (RELIED_ON: (x, z, radius) round the start, where
# the player stands at hearts 1-9, and under the platform).
TERRAIN_CELL_MAX = 8
TERRAIN_TOLERANCE = 0.3
RELIED_ON = [(x, z, 0.75) for x, z, _, _ in PINS[:10]] + [(10, 10, 4.0)]


def terrain_tolerance(x, z):
    if any(math.hypot(x - px, z - pz) <= r for px, pz, r in RELIED_ON):
        return 1e-6
    return TERRAIN_TOLERANCE


def build_terrain(resources):
    fbxkit.reset_scene()
    store = "TerrainSample"
    grass = fbxkit.make_material("TerrainGrass", texture(resources, store, "grass.png"), roughness=0.9, specular=0.1)
    sand = fbxkit.make_material("TerrainSand", texture(resources, store, "sand.png"), roughness=0.9, specular=0.1)
    rock = fbxkit.make_material("TerrainRock", texture(resources, store, "rock.png"), roughness=0.8, specular=0.15)
    GRASS, SAND, ROCK = 0, 1, 2
    heights = terrain_surface()

    def material(x, z):
        """Sand on the basin's floor."""
        corners = ((x, z), (x + 1, z), (x + 1, z + 1), (x, z + 1))
        return SAND if sum(heights[c] for c in corners) / 4.0 < -4.6 else GRASS

    cells = groundcells.GroundCells(heights, (X_MIN, X_MAX, Z_MIN, Z_MAX), TERRAIN_CELL_MAX, terrain_tolerance,
                                    material)
    mesh = MeshBuilder()
    up = (0.0, 1.0, 0.0)
    for slot, points in cells.triangles():
        index = [mesh.vertex(p, key=(slot, p[0], p[2])) for p in points]
        uv = [(p[0] / 4.0, p[2] / 4.0) for p in points]
        mesh.triangle(*index, uv, slot, True, up)
    # the rim: an inner wall up to RIM_TOP and a flat top, cut where the ground's edge has corners,
    # and an outer wall down to RIM_BOTTOM, one quad a side (it is seen only from outside)
    along = 0.0
    for side in cells.sides():
        x0, z0 = side[0]
        x1, z1 = side[-1]
        # the inward direction of a side is the axis normal pointing at the middle
        if x0 == x1:
            inward = (1.0 if x0 == X_MIN else -1.0, 0.0, 0.0)
        else:
            inward = (0.0, 0.0, 1.0 if z0 == Z_MIN else -1.0)
        outward = geo.scale(inward, -1.0)
        start = along
        for (xa, za), (xb, zb) in zip(side, side[1:]):
            ha, hb = heights[(xa, za)], heights[(xb, zb)]
            span = math.hypot(xb - xa, zb - za)
            ua, ub = along / 4.0, (along + span) / 4.0
            along += span
            oa = geo.add((xa, 0, za), geo.scale(outward, RIM_WIDTH))
            ob = geo.add((xb, 0, zb), geo.scale(outward, RIM_WIDTH))
            mesh.quad((xa, ha, za), (xb, hb, zb), (xb, RIM_TOP, zb), (xa, RIM_TOP, za),
                      (ua, ha / 4.0), (ub, hb / 4.0), (ub, RIM_TOP / 4.0), (ua, RIM_TOP / 4.0), ROCK, False, inward)
            mesh.quad((xa, RIM_TOP, za), (xb, RIM_TOP, zb), (ob[0], RIM_TOP, ob[2]), (oa[0], RIM_TOP, oa[2]),
                      (ua, 0.0), (ub, 0.0), (ub, 0.5), (ua, 0.5), ROCK, False, up)
        u0, u1 = start / 4.0, along / 4.0
        o0 = geo.add((x0, 0, z0), geo.scale(outward, RIM_WIDTH))
        o1 = geo.add((x1, 0, z1), geo.scale(outward, RIM_WIDTH))
        mesh.quad((o0[0], RIM_TOP, o0[2]), (o1[0], RIM_TOP, o1[2]), (o1[0], RIM_BOTTOM, o1[2]),
                  (o0[0], RIM_BOTTOM, o0[2]), (u0, 1.0), (u1, 1.0), (u1, 5.0), (u0, 5.0), ROCK, False, outward)
    # the corners of the top and the outer wall
    for (cx, cz) in ((X_MIN, Z_MIN), (X_MAX, Z_MIN), (X_MAX, Z_MAX), (X_MIN, Z_MAX)):
        sx = -1.0 if cx == X_MIN else 1.0
        sz = -1.0 if cz == Z_MIN else 1.0
        a = (cx, RIM_TOP, cz)
        b = (cx + sx * RIM_WIDTH, RIM_TOP, cz)
        c = (cx + sx * RIM_WIDTH, RIM_TOP, cz + sz * RIM_WIDTH)
        d = (cx, RIM_TOP, cz + sz * RIM_WIDTH)
        mesh.quad(a, b, c, d, (0, 0), (0.5, 0), (0.5, 0.5), (0, 0.5), ROCK, False, up)
    mesh.build("TerrainGround", [grass, sand, rock])
    fbxkit.export(os.path.join(resources, "fbx", "TerrainSample.fbx"), {"MESH"})


# ---------------------------------------------------------------- platform

PLATFORM_RADIUS = 2.5
PLATFORM_THICKNESS = 0.3
PLATFORM_SEGMENTS = 32


def build_platform(resources):
    fbxkit.reset_scene()
    top_mat = fbxkit.make_material("PlatformTop", texture(resources, "Platform", "platform.png"), roughness=0.5)
    side_mat = fbxkit.make_material("PlatformSide", texture(resources, "Platform", "platform_side.png"), roughness=0.5)
    TOP, SIDE = 0, 1
    mesh = MeshBuilder()
    n = PLATFORM_SEGMENTS
    ring = [(PLATFORM_RADIUS * math.cos(2 * math.pi * i / n), PLATFORM_RADIUS * math.sin(2 * math.pi * i / n))
            for i in range(n)]
    plan_uv = lambda x, z: (0.5 + x / (2 * PLATFORM_RADIUS), 0.5 + z / (2 * PLATFORM_RADIUS))
    centre_top = mesh.vertex((0.0, 0.0, 0.0))
    centre_bottom = mesh.vertex((0.0, -PLATFORM_THICKNESS, 0.0))
    for i in range(n):
        (x0, z0), (x1, z1) = ring[i], ring[(i + 1) % n]
        a, b = mesh.vertex((x0, 0.0, z0)), mesh.vertex((x1, 0.0, z1))
        mesh.triangle(centre_top, a, b, (plan_uv(0, 0), plan_uv(x0, z0), plan_uv(x1, z1)), TOP, False, (0, 1, 0))
        c, d = mesh.vertex((x0, -PLATFORM_THICKNESS, z0)), mesh.vertex((x1, -PLATFORM_THICKNESS, z1))
        mesh.triangle(centre_bottom, c, d, ((0.5, 0.5), (0.5, 0.1), (0.6, 0.1)), SIDE, False, (0, -1, 0))
        u0, u1 = 4.0 * i / n, 4.0 * (i + 1) / n
        out = ((x0 + x1) / 2.0, 0.0, (z0 + z1) / 2.0)
        mesh.quad((x0, 0.0, z0), (x1, 0.0, z1), (x1, -PLATFORM_THICKNESS, z1), (x0, -PLATFORM_THICKNESS, z0),
                  (u0, 1.0), (u1, 1.0), (u1, 0.0), (u0, 0.0), SIDE, False, out)
    mesh.build("PlatformDisc", [top_mat, side_mat])
    fbxkit.export(os.path.join(resources, "fbx", "Platform.fbx"), {"MESH"})


# ---------------------------------------------------------------- sky dome

SKY_RADIUS = 50.0
SKY_SEGMENTS = 32
SKY_RINGS = 10
SKY_SKIRT = -5.0


def build_skydome(resources):
    fbxkit.reset_scene()
    mat = fbxkit.make_material("SkyMaterial", texture(resources, "SkyDome", "sky.png"), roughness=1.0, specular=0.0)
    mesh = MeshBuilder()
    n = SKY_SEGMENTS
    v_horizon, v_zenith = 0.03, 0.985
    # rows of (y, ring radius, v) from the skirt's foot to the ring below the zenith
    rows = [(SKY_SKIRT, SKY_RADIUS, 0.01)]
    for r in range(SKY_RINGS):
        e = (math.pi / 2) * r / SKY_RINGS
        rows.append((SKY_RADIUS * math.sin(e), SKY_RADIUS * math.cos(e),
                     v_horizon + (v_zenith - v_horizon) * r / SKY_RINGS))
    point = lambda row, i: (row[1] * math.cos(2 * math.pi * i / n), row[0], row[1] * math.sin(2 * math.pi * i / n))
    inward_of = lambda p: (-p[0], -p[1] if p[1] > 0 else 0.0, -p[2])
    for k in range(len(rows) - 1):
        lo, hi = rows[k], rows[k + 1]
        for i in range(n):
            a, b, c, d = point(lo, i), point(lo, i + 1), point(hi, i + 1), point(hi, i)
            facing = inward_of(geo.scale(geo.add(a, c), 0.5))
            mesh.quad(a, b, c, d, (i / n, lo[2]), ((i + 1) / n, lo[2]), ((i + 1) / n, hi[2]), (i / n, hi[2]),
                      0, True, facing)
    top = rows[-1]
    for i in range(n):
        a, b, z = point(top, i), point(top, i + 1), (0.0, SKY_RADIUS, 0.0)
        ia, ib, iz = mesh.vertex(a), mesh.vertex(b), mesh.vertex(z)
        mesh.triangle(ia, ib, iz, ((i / n, top[2]), ((i + 1) / n, top[2]), ((i + 0.5) / n, v_zenith)), 0, True,
                      (0.0, -1.0, 0.0))
    # the floor under the skirt, seen from above
    foot = rows[0]
    centre = mesh.vertex((0.0, SKY_SKIRT, 0.0))
    for i in range(n):
        ia, ib = mesh.vertex(point(foot, i)), mesh.vertex(point(foot, i + 1))
        mesh.triangle(centre, ia, ib, ((0.5, 0.01), (i / n, 0.01), ((i + 1) / n, 0.01)), 0, False, (0.0, 1.0, 0.0))
    mesh.build("SkyDome", [mat])
    fbxkit.export(os.path.join(resources, "fbx", "SkyDome001.fbx"), {"MESH"})


# ---------------------------------------------------------------- golden heart

HEART_HEIGHT = 80.0
HEART_DEPTH = 13.0
# 20 points round the outline and 3 layers each side keep every facet within about 1.6 model units
# of the curve: 2 pixels at the closest the play camera sees a heart (about 2 units away, as the
# player touches it and it goes).
HEART_OUTLINE = 20
HEART_LAYERS = 3


def heart_outline():
    points = []
    for k in range(HEART_OUTLINE):
        t = 2 * math.pi * k / HEART_OUTLINE
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((x, y))
    lo = min(p[1] for p in points)
    hi = max(p[1] for p in points)
    s = HEART_HEIGHT / (hi - lo)
    return [(x * s, (y - lo) * s) for x, y in points]


def build_heart(resources):
    fbxkit.reset_scene()
    mat = fbxkit.make_material("GoldMaterial", texture(resources, "GoldenHeart", "heart.png"),
                               roughness=0.25, specular=0.8)
    outline = heart_outline()
    cx, cy = 0.0, HEART_HEIGHT * 0.55
    rings = []
    for k in range(-HEART_LAYERS + 1, HEART_LAYERS):
        phi = (math.pi / 2) * k / HEART_LAYERS
        c = math.cos(phi)
        z = HEART_DEPTH * math.sin(phi)
        rings.append([(cx + (x - cx) * c, cy + (y - cy) * c, z) for x, y in outline])
    vertices, triangles = geo.rings_to_solid(rings, (cx, cy, -HEART_DEPTH), (cx, cy, HEART_DEPTH))
    xs = [v[0] for v in vertices]
    half_width = max(abs(x) for x in xs)
    uv_of = lambda v: (0.5 + v[0] / (2 * half_width), v[1] / HEART_HEIGHT)
    uvs = [uv_of(vertices[i]) for tri in triangles for i in tri]
    fbxkit.make_mesh_object("GoldenHeart", vertices, triangles, uvs, [mat], [0] * len(triangles),
                            [True] * len(triangles))
    fbxkit.export(os.path.join(resources, "fbx", "Heart.fbx"), {"MESH"})


TARGETS = {"terrain": build_terrain, "platform": build_platform, "skydome": build_skydome, "heart": build_heart}


def main():
    fbxkit.require_fixed_hash()
    args = fbxkit.arguments()
    if len(args) != 2 or args[0] not in ("all", *TARGETS):
        sys.exit("usage: props.py -- <terrain|platform|skydome|heart|all> <Resources directory>")
    target, resources = args
    for name, build in TARGETS.items():
        if target in (name, "all"):
            build(resources)


if __name__ == "__main__":
    main()
