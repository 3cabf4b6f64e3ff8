"""Plain-Python geometry for the model generators: closed low-poly solids as vertex and triangle
lists, with every triangle wound so that (b - a) x (c - a) points outwards."""
import math


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalize(a):
    n = length(a)
    return (a[0] / n, a[1] / n, a[2] / n)


def segments_for(radius, sagitta, least=6):
    """The fewest segments (an even number, at least `least`) for a circle of this radius whose
    chords fall inside it by no more than `sagitta`."""
    n = least
    while radius * (1.0 - math.cos(math.pi / n)) > sagitta:
        n += 2
    return n


def signed_volume(vertices, triangles):
    return sum(dot(vertices[a], cross(vertices[b], vertices[c])) for a, b, c in triangles) / 6.0


def outward(vertices, triangles):
    """The triangles of a closed surface, reversed if they face inwards."""
    if signed_volume(vertices, triangles) < 0:
        return [(a, c, b) for a, b, c in triangles]
    return list(triangles)


def rings_to_solid(rings, bottom_pole, top_pole):
    """Vertices and triangles of a closed surface made of rings of equal size, capped by a pole
    vertex at either end (a pole may be None when the first/last ring collapses to it)."""
    vertices, triangles = [], []
    n = len(rings[0])
    start = 0
    if bottom_pole is not None:
        vertices.append(bottom_pole)
        start = 1
    for ring in rings:
        vertices.extend(ring)
    ring_index = lambda r, i: start + r * n + (i % n)
    if bottom_pole is not None:
        for i in range(n):
            triangles.append((0, ring_index(0, i + 1), ring_index(0, i)))
    for r in range(len(rings) - 1):
        for i in range(n):
            a, b = ring_index(r, i), ring_index(r, i + 1)
            c, d = ring_index(r + 1, i), ring_index(r + 1, i + 1)
            triangles.append((a, b, d))
            triangles.append((a, d, c))
    if top_pole is not None:
        top = len(vertices)
        vertices.append(top_pole)
        last = len(rings) - 1
        for i in range(n):
            triangles.append((top, ring_index(last, i), ring_index(last, i + 1)))
    return vertices, outward(vertices, triangles)


def frame_for(axis):
    """Two unit vectors perpendicular to axis and to each other."""
    a = normalize(axis)
    helper = (0.0, 0.0, 1.0) if abs(a[2]) < 0.9 else (1.0, 0.0, 0.0)
    u = normalize(cross(helper, a))
    w = cross(a, u)
    return a, u, w


def ellipsoid(centre, radii, segments=12, rings=8, up=(0.0, 1.0, 0.0)):
    """An ellipsoid whose poles lie along `up` (in its own frame radii are (x, y, z) with y along
    up when up is +Y)."""
    ring_list = []
    for r in range(1, rings):
        theta = math.pi * r / rings
        y = -math.cos(theta)
        s = math.sin(theta)
        ring = []
        for i in range(segments):
            phi = 2 * math.pi * i / segments
            ring.append((centre[0] + radii[0] * s * math.cos(phi),
                         centre[1] + radii[1] * y,
                         centre[2] + radii[2] * s * math.sin(phi)))
        ring_list.append(ring)
    bottom = (centre[0], centre[1] - radii[1], centre[2])
    top = (centre[0], centre[1] + radii[1], centre[2])
    return rings_to_solid(ring_list, bottom, top)


def lathe(p0, p1, profile, segments=10, squash=1.0, twist=0.0):
    """A solid of revolution along p0 -> p1. profile: [(t, radius)] with t from 0 to 1; radius 0
    at either end makes a pole there. `squash` scales the cross-section along its second axis."""
    axis = sub(p1, p0)
    a, u, w = frame_for(axis)
    span = length(axis)
    rings, bottom, top = [], None, None
    for k, (t, radius) in enumerate(profile):
        centre = add(p0, scale(a, span * t))
        if radius <= 0.0:
            if k == 0:
                bottom = centre
            else:
                top = centre
            continue
        ring = []
        for i in range(segments):
            phi = 2 * math.pi * i / segments + twist
            offset = add(scale(u, radius * math.cos(phi)), scale(w, radius * squash * math.sin(phi)))
            ring.append(add(centre, offset))
        rings.append(ring)
    return rings_to_solid(rings, bottom, top)


def torus(centre, major, minor, segments=16, sides=6):
    vertices, triangles = [], []
    for i in range(segments):
        phi = 2 * math.pi * i / segments
        for j in range(sides):
            theta = 2 * math.pi * j / sides
            r = major + minor * math.cos(theta)
            vertices.append((centre[0] + r * math.cos(phi), centre[1] + minor * math.sin(theta),
                             centre[2] + r * math.sin(phi)))
    idx = lambda i, j: (i % segments) * sides + (j % sides)
    for i in range(segments):
        for j in range(sides):
            a, b, c, d = idx(i, j), idx(i + 1, j), idx(i, j + 1), idx(i + 1, j + 1)
            triangles.append((a, b, d))
            triangles.append((a, d, c))
    return vertices, outward(vertices, triangles)
