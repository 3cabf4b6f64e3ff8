"""Plain-Python ground mesh: a height grid of 1-unit squares drawn as square cells of 1 to 2^k
units, each cell no finer than the surface under it needs.

Every cell corner is a grid point at its grid height. A coarser cell stands for the 1-unit squares
under it when, at their corners, edge middles and centres, it keeps within the tolerance of their
surface: the two surfaces are flat between those points, so that bounds how far any point moves.
Neighbouring cells differ by one size step at most, and a cell with a finer neighbour's corner on
one of its edges is fanned from its centre to meet it, so the surface has no cracks. 1-unit cells
split along the diagonal that keeps the surface closer to the corners' mean.
"""
import math


def unit_diagonal_02(heights, x, z):
    """Whether the 1-unit square at (x, z) splits along (x, z)-(x+1, z+1)."""
    hs = [heights[c] for c in ((x, z), (x + 1, z), (x + 1, z + 1), (x, z + 1))]
    return abs(hs[0] - hs[2]) <= abs(hs[1] - hs[3])


def plane_height(a, b, c, x, z):
    """Height at (x, z) of the plane through the points a, b, c (x, y, z); None outside the
    triangle's ground-plane projection."""
    d = (b[2] - c[2]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[2] - c[2])
    l1 = ((b[2] - c[2]) * (x - c[0]) + (c[0] - b[0]) * (z - c[2])) / d
    l2 = ((c[2] - a[2]) * (x - c[0]) + (a[0] - c[0]) * (z - c[2])) / d
    l3 = 1.0 - l1 - l2
    if min(l1, l2, l3) < -1e-9:
        return None
    return l1 * a[1] + l2 * b[1] + l3 * c[1]


def layout_height(heights, layout, x, z):
    """Height at (x, z) of triangles given as (x, z) triples of grid points."""
    for triangle in layout:
        a, b, c = ((px, heights[(px, pz)], pz) for px, pz in triangle)
        h = plane_height(a, b, c, x, z)
        if h is not None:
            return h
    raise ValueError("(%g, %g) lies outside the cell" % (x, z))


def unit_layout(heights, x, z):
    """The two triangles of the 1-unit square at (x, z)."""
    p00, p10, p11, p01 = (x, z), (x + 1, z), (x + 1, z + 1), (x, z + 1)
    if unit_diagonal_02(heights, x, z):
        return [(p00, p10, p11), (p00, p11, p01)]
    return [(p00, p10, p01), (p10, p11, p01)]


class GroundCells:
    """heights: (x, z) -> height for every grid point of area = (x_min, x_max, z_min, z_max);
    largest: the largest cell's size, a power of two; tolerance(x, z): how far the surface may move
    at a point; material(x, z): the material of the 1-unit square at (x, z), shared by every square
    a cell stands for."""

    def __init__(self, heights, area, largest, tolerance, material):
        self.heights, self.area, self.tolerance, self.material = heights, area, tolerance, material
        self.cells = {}      # (x, z) of the corner -> size
        x_min, x_max, z_min, z_max = area
        for z in range(z_min, z_max, largest):
            for x in range(x_min, x_max, largest):
                self._place(x, z, largest)
        while self._split(self._unbalanced() or self._too_coarse()):
            pass

    def _place(self, x, z, size):
        """The cell, or its quarters where it reaches past the area or mixes materials."""
        _, x_max, _, z_max = self.area
        if x >= x_max or z >= z_max:
            return
        inside = x + size <= x_max and z + size <= z_max
        materials = {self.material(ux, uz) for uz in range(z, min(z + size, z_max))
                     for ux in range(x, min(x + size, x_max))}
        if size == 1 or (inside and len(materials) == 1):
            self.cells[(x, z)] = size
            return
        half = size // 2
        for dz in (0, half):
            for dx in (0, half):
                self._place(x + dx, z + dz, half)

    def _split(self, keys):
        for x, z in keys:
            half = self.cells.pop((x, z)) // 2
            for dz in (0, half):
                for dx in (0, half):
                    self.cells[(x + dx, z + dz)] = half
        return bool(keys)

    def _unbalanced(self):
        """Cells with a neighbour less than half their size."""
        owner = {}
        for (x, z), size in self.cells.items():
            for uz in range(z, z + size):
                for ux in range(x, x + size):
                    owner[(ux, uz)] = (x, z)
        found = []
        for (x, z), size in sorted(self.cells.items()):
            across = [(x - 1, z + i) for i in range(size)] + [(x + size, z + i) for i in range(size)]
            across += [(x + i, z - 1) for i in range(size)] + [(x + i, z + size) for i in range(size)]
            if any(u in owner and self.cells[owner[u]] * 2 < size for u in across):
                found.append((x, z))
        return found

    def _too_coarse(self):
        corners = self.corners()
        return [(x, z) for (x, z), size in sorted(self.cells.items())
                if size > 1 and self.deviation(x, z, size, self.layout(x, z, size, corners)) == math.inf]

    def corners(self):
        found = set()
        for (x, z), size in self.cells.items():
            found.update({(x, z), (x + size, z), (x + size, z + size), (x, z + size)})
        return found

    def layout(self, x, z, size, corners):
        """The cell's triangles as (x, z) triples: two across the diagonal that keeps closer to the
        ground, or a fan from the centre when a finer neighbour has a corner on one of its edges."""
        if size == 1:
            return unit_layout(self.heights, x, z)
        ring = []
        for (ax, az), (bx, bz) in (((x, z), (x + size, z)), ((x + size, z), (x + size, z + size)),
                                   ((x + size, z + size), (x, z + size)), ((x, z + size), (x, z))):
            ring.append((ax, az))
            if ((ax + bx) // 2, (az + bz) // 2) in corners:
                ring.append(((ax + bx) // 2, (az + bz) // 2))
        if len(ring) > 4:
            centre = (x + size // 2, z + size // 2)
            return [(centre, ring[i], ring[(i + 1) % len(ring)]) for i in range(len(ring))]
        p00, p10, p11, p01 = ring
        along_02 = [(p00, p10, p11), (p00, p11, p01)]
        along_13 = [(p00, p10, p01), (p10, p11, p01)]
        return min((along_02, along_13), key=lambda layout: self.deviation(x, z, size, layout))

    def deviation(self, x, z, size, layout):
        """The largest height difference between the cell's triangles and the 1-unit squares under
        them; inf when a point moves further than its tolerance."""
        worst = 0.0
        for k in range(2 * size + 1):
            for i in range(2 * size + 1):
                px, pz = x + i / 2.0, z + k / 2.0
                ux, uz = min(x + i // 2, x + size - 1), min(z + k // 2, z + size - 1)
                error = abs(layout_height(self.heights, layout, px, pz)
                            - layout_height(self.heights, unit_layout(self.heights, ux, uz), px, pz))
                if error > self.tolerance(px, pz):
                    return math.inf
                worst = max(worst, error)
        return worst

    def triangles(self):
        """Every cell's material and triangles, as (x, y, z) triples, row by row."""
        corners = self.corners()
        for (x, z), size in sorted(self.cells.items(), key=lambda item: (item[0][1], item[0][0])):
            for triangle in self.layout(x, z, size, corners):
                yield self.material(x, z), [(px, self.heights[(px, pz)], pz) for px, pz in triangle]

    def sides(self):
        """The corners on the area's four edges, each edge from corner to corner, in order round it
        (x rising along z = z_min first)."""
        x_min, x_max, z_min, z_max = self.area
        corners = self.corners()
        south = sorted(p for p in corners if p[1] == z_min)
        east = sorted((p for p in corners if p[0] == x_max), key=lambda p: p[1])
        north = sorted((p for p in corners if p[1] == z_max), reverse=True)
        west = sorted((p for p in corners if p[0] == x_min), key=lambda p: -p[1])
        return [south, east, north, west]
