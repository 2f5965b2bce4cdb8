#!/usr/bin/env python3
"""Makes everything in examples/assets/. Needs ImageMagick's `convert`, which only encodes the pictures.

Usage: make_assets.py [FILE...]    only those files; all of them take a few minutes

Models are built in the scene's space (x right, y up, z away from the viewer) and mirrored on export.
Colours are red, green and blue from 0 to 1. A picture is a function of (u, v), from its top left.
"""

import io
import json
import random
import struct
import subprocess
import sys
import wave
from itertools import accumulate
from math import atan2, cos, exp, floor, hypot, pi, sin, sqrt, tau
from pathlib import Path

ASSETS = Path(__file__).parent / "assets"

# ---- Vectors, colours and noise


def add(a, b): return tuple(x + y for x, y in zip(a, b))
def sub(a, b): return tuple(x - y for x, y in zip(a, b))
def scaled(a, k): return tuple(x * k for x in a)
def dot(a, b): return sum(x * y for x, y in zip(a, b))
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def unit(a): return scaled(a, 1 / (sqrt(dot(a, a)) or 1))
def clamp(t): return min(max(t, 0), 1)
def mix(a, b, t): return tuple(x + (y - x) * t for x, y in zip(a, b))
def rgb(code): return tuple(byte / 255 for byte in code.to_bytes(3, "big"))


def step(low, high, x):
    """Rises smoothly from 0 at `low` to 1 at `high`, which may be the smaller."""
    t = clamp((x - low) / (high - low))
    return t * t * (3 - 2 * t)


def chance(i, j):
    h = (i * 374761393 + j * 668265263) & 0xFFFFFFFF
    h = (h ^ h >> 13) * 1274126177 & 0xFFFFFFFF
    return (h ^ h >> 16) / 0xFFFFFFFF


def noise(x, y):
    i, j = floor(x), floor(y)
    s, t = step(0, 1, x - i), step(0, 1, y - j)
    return ((chance(i, j) * (1 - s) + chance(i + 1, j) * s) * (1 - t) +
            (chance(i, j + 1) * (1 - s) + chance(i + 1, j + 1) * s) * t)


# ---- Pictures


def encode(picture, width, height, kind="jpg"):
    """For "png" the picture also gives an alpha."""
    pixels = bytes(round(255 * clamp(channel)) for y in range(height) for x in range(width)
                   for channel in picture((x + 0.5) / width, (y + 0.5) / height))
    layout = "rgba" if kind == "png" else "rgb"
    command = f"convert -size {width}x{height} -depth 8 {layout}:- -strip -quality 90 {kind}:-"
    return subprocess.run(command.split(), input=pixels, stdout=subprocess.PIPE, check=True).stdout


def light_map(shade, *lights):
    """A lit ball. Each light is a direction (x right, y up, z to the viewer) and a colour; 0.5 changes nothing."""
    lights = [(unit(direction), colour) for direction, colour in lights]

    def picture(u, v):
        x, y = 2 * u - 1, 1 - 2 * v
        normal = unit((x, y, sqrt(max(1 - x * x - y * y, 0))))
        total = shade
        for direction, colour in lights:
            total = add(total, scaled(colour, step(-0.25, 1, dot(normal, direction))))
        return total
    return picture


def chrome(u, v):
    x, y = 2 * u - 1, 1 - 2 * v
    sky = mix(rgb(0xE6EEF4), rgb(0x4F78A8), step(0, 0.7, y))
    land = mix(rgb(0x2B2420), rgb(0xA08868), step(0, -0.9, y))
    colour = mix(land, sky, step(-0.02, 0.02, y + 0.12 - 0.25 * x * x + 0.05 * noise(9 * x, 0)))
    return mix(colour, (1, 1, 1), step(0.25, 0.05, hypot(x + 0.4, y - 0.5)))


def courses(colour, joint, across, down):
    """Bricks or tiles in staggered rows. It repeats."""
    def picture(u, v):
        row, t = divmod(v * down, 1)
        column, s = divmod((u * across + row % 2 / 2) % across, 1)
        face = scaled(colour, 0.84 + 0.2 * chance(int(column), int(row)) + 0.1 * t)
        return mix(joint, face, step(0.02, 0.06, min(s, 1 - s)) * step(0.04, 0.12, min(t, 1 - t)))
    return picture


def wood(u, v):
    grain = noise(4 + 3 * cos(tau * u), 40 * v + 3 * sin(tau * u)) + 0.5 * noise(9 + 8 * cos(tau * u), 110 * v)
    return mix(rgb(0x8A5632), rgb(0xC48C58), grain / 1.5)


def tower_paint(u, v):
    red = step(-0.01, 0.01, sin(tau * (2.5 * v + u)))
    return tuple(a * b for a, b in zip(mix(rgb(0xFFFAF0), rgb(0xE2453A), red), STONEWORK(u, v)))


STONEWORK = courses((1.02, 1.02, 1.02), (0.9, 0.88, 0.86), 18, 30)


def under_water(u, v):
    colour = mix(rgb(0x35B0CC), rgb(0x14578C), step(0, 0.8, v))
    colour = mix(colour, rgb(0x8FE3E8), 0.25 * step(0.5, 0.9, noise(70 * u + 2 * v, 0)) * (1 - v))
    cell, x = divmod(u * 34, 1)
    x, y = (x - 0.5) * 7, (v - 0.22 - 0.32 * chance(int(cell), 1)) * 7
    body, tail = hypot(x / 1.1, y / 0.5), max(abs(y) - 0.7 * (-x - 0.8), -x - 1.7)
    if chance(int(cell), 2) > 0.35:
        colour = mix(colour, rgb(0xFFB347), max(step(1.1, 0.9, body), step(0.08, -0.08, tail)))
    weed = step(0.75, 0.85, noise(420 * u + 0.7 * sin(22 * v), 3)) * step(0.4, 0.5, v - 0.4 * noise(40 * u, 7))
    bed = 0.82 + 0.05 * sin(9 * tau * u) + 0.03 * sin(23 * tau * u)
    colour = mix(mix(colour, rgb(0x2FA37C), weed), rgb(0xE6CB94), step(-0.01, 0.01, v - bed))
    return mix(colour, rgb(0xDDF7F7), step(0.05, 0.02, v))


def horizon(u, v):
    """All the way round: hills on a lake."""
    def around(size, y): return noise(50 + size * cos(tau * u) + y, 50 + size * sin(tau * u) + y)
    height = abs(0.56 - v)
    colour = mix(rgb(0xFFE2B8), rgb(0x4C8FD6), step(0, 0.4, height))
    cloud = around(4, 26 * height) + 0.4 * around(13, 70 * height)
    colour = mix(colour, rgb(0xFFF8F0), 0.8 * step(0.85, 1.2, cloud) * step(0.45, 0.2, height))
    for size, peak, shade in ((3, 0.17, 0x8FA3C4), (4, 0.1, 0x5E8A96), (6, 0.045, 0x2F6558)):
        ridge = peak * (0.8 * around(size, 0) + 0.2 * around(5 * size, 0))
        colour = mix(colour, rgb(shade), step(0.0015, -0.0015, height - ridge))
    return colour if v < 0.56 else mix(colour, rgb(0x1F5F86), 0.3 + 0.15 * around(9, 300 * v))


def day_sky(u, v):
    return mix(mix(rgb(0xB9DFF7), rgb(0xE9F4FA), step(-0.1, 0.55, v)), rgb(0xFFF3E2), step(0.45, 1, v))


def night_sky(u, v):
    colour = mix(rgb(0x0B1230), rgb(0x33407A), step(0, 1.1, v))
    (i, x), (j, y) = divmod(42 * u, 1), divmod(28 * v, 1)
    across, down, size = (chance(int(i), int(j) + 100 * k) for k in range(3))
    shine = step(0.02 + 0.07 * size, 0, hypot(x - 0.1 - 0.8 * across, y - 0.1 - 0.8 * down))
    return mix(colour, (1, 1, 0.9), shine * step(0.5, 0.9, size) * step(0.75, 0.2, v))


def star(u, v):
    """White on black, for use as an alpha channel."""
    x, y = 2 * u - 1, 2 * v - 1
    return (step(0.02, -0.02, hypot(x, y) - 0.7 + 0.2 * sin(5 * atan2(y, x))),) * 3


# ---- Models


def placed(x=0, y=0, z=0, turn=0, size=1):
    """Scales a point, turns it about y by `turn` radians, and moves it."""
    c, s = cos(turn) * size, sin(turn) * size
    return lambda p: (x + c * p[0] + s * p[2], y + size * p[1], z - s * p[0] + c * p[2])


class Mesh:
    """Triangles by material. Each corner is (position, normal, uv), and `place` applies to all that is added."""

    def __init__(self):
        self.triangles = {}
        self.place = placed()

    def polygon(self, material, points, inside=None, uvs=None, normals=None):
        """A fan. It faces along `normals`, or else away from the point `inside`, or else both ways."""
        uvs = uvs or [(0, 0)] * len(points)
        for i in range(1, len(points) - 1):
            corners = (0, i, i + 1)
            a, b, c = (points[k] for k in corners)
            face = unit(cross(sub(b, a), sub(c, a)))
            outwards = normals[i] if normals else inside and sub(a, inside)
            for side in ([1 if dot(face, outwards) > 0 else -1] if outwards else [1, -1]) if any(face) else []:
                self.triangles.setdefault(material, []).append(
                    [self.corner(points[k], normals[k] if normals else scaled(face, side), uvs[k])
                     for k in corners[::side]])

    def corner(self, point, normal, uv):
        return self.place(point), unit(sub(self.place(normal), self.place((0, 0, 0)))), uv

    def box(self, material, centre, size):
        for axis in range(3):
            for side in (-1, 1):
                square = [(side, s, t) for s, t in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
                points = [tuple(centre[k] + size[k] / 2 * p[(k - axis) % 3] for k in range(3)) for p in square]
                self.polygon(material, points, centre, [(2 * (p[0] + p[2]), -2 * p[1]) for p in points])

    def lathe(self, material, profile, at=(0, 0, 0), sides=24, rounded=False):
        """Turns (radius, height) pairs, from the bottom up. Up to 8 sides are flat; `rounded` smooths the profile."""
        last = len(profile) - 1

        def vertex(ring, band, i):
            (radius, y), angle = profile[ring], tau * i / sides
            before, after = (max(ring - 1, 0), min(ring + 1, last)) if rounded else (band, band + 1)
            dr, dy = sub(profile[after], profile[before])
            return (add(at, (radius * cos(angle), y, radius * sin(angle))), (i / sides, 1 - ring / last),
                    unit((dy * cos(angle), -dr, dy * sin(angle))))

        for band in range(last):
            for i in range(sides):
                points, uvs, normals = zip(*(vertex(band + up, band, i + on)
                                             for up, on in ((0, 0), (0, 1), (1, 1), (1, 0))))
                self.polygon(material, points, uvs=uvs, normals=[add(*normals[:2])] * 4 if sides <= 8 else normals)

    def ball(self, material, at, radius, sides=20):
        angles = [pi * i / (sides // 2) for i in range(sides // 2 + 1)]
        self.lathe(material, [(radius * sin(a), -radius * cos(a)) for a in angles], at, sides, rounded=True)

    def loft(self, material, rings, inside):
        for lower, upper in zip(rings, rings[1:]):
            for i in range(len(lower)):
                self.polygon(material, [lower[i - 1], lower[i], upper[i], upper[i - 1]], inside)

    def ground(self, material, outline, reach):
        """Level, and under a picture that spans `reach` to each side of the origin."""
        points = [scaled(tuple(map(sum, zip(*outline))), 1 / len(outline)), *outline, outline[0]]
        self.polygon(material, points, uvs=[(0.5 + x / reach / 2, 0.5 + z / reach / 2) for x, _, z in points],
                     normals=[(0, 1, 0)] * len(points))


class Glb:
    """A binary glTF 2.0 file in the making."""

    def __init__(self):
        self.data = b""
        self.document = {"asset": {"version": "2.0"}}
        self.materials = {}

    def append(self, kind, item):
        self.document.setdefault(kind, []).append(item)
        return len(self.document[kind]) - 1

    def view(self, data):
        view = self.append("bufferViews", {"buffer": 0, "byteOffset": len(self.data), "byteLength": len(data)})
        self.data += data + bytes(-len(data) % 4)
        return view

    def accessor(self, rows, code="f", mirror=False):
        rows = [(x, y, -z) for x, y, z in rows] if mirror else rows
        width = len(rows[0])
        return self.append("accessors", {
            "bufferView": self.view(b"".join(struct.pack(f"<{width}{code}", *row) for row in rows)),
            "componentType": {"f": 5126, "H": 5123}[code], "count": len(rows),
            "type": f"VEC{width}" if width > 1 else "SCALAR",
            "min": list(map(min, zip(*rows))), "max": list(map(max, zip(*rows)))})

    def material(self, name, look):
        """`look` is a colour code or an encoded picture; a PNG is blended by its alpha."""
        material = {"name": name}
        if isinstance(look, int):
            values = {"baseColorFactor": [round(((c + 0.055) / 1.055) ** 2.4, 4) for c in rgb(look)] + [1]}
        else:
            is_png = look.startswith(b"\x89PNG")
            image = self.append("images", {"bufferView": self.view(look),
                                           "mimeType": "image/png" if is_png else "image/jpeg"})
            values = {"baseColorTexture": {"index": self.append("textures", {"source": image})}}
            material["alphaMode"] = "BLEND" if is_png else "OPAQUE"
        self.materials[name] = self.append("materials", {**material, "pbrMetallicRoughness": values})

    def node(self, name, mesh, morphs=None):
        """`morphs` names functions from a position to its displacement."""
        primitives = []
        for material, triangles in mesh.triangles.items():
            numbers = {}
            textured = "alphaMode" in self.document["materials"][self.materials[material]]
            corners = [(p, n, uv if textured else ()) for triangle in triangles for p, n, uv in reversed(triangle)]
            indices = [(numbers.setdefault(tuple(tuple(round(x, 4) for x in part) for part in corner), len(numbers)),)
                       for corner in corners]
            positions, normals, uvs = zip(*numbers)
            attributes = {"POSITION": self.accessor(positions, mirror=True),
                          "NORMAL": self.accessor(normals, mirror=True)}
            if textured:
                attributes["TEXCOORD_0"] = self.accessor(uvs)
            primitives.append({"attributes": attributes, "indices": self.accessor(indices, "H"),
                               "material": self.materials[material]})
            if morphs:
                primitives[-1]["targets"] = [{"POSITION": self.accessor(list(map(move, positions)), mirror=True)}
                                             for move in morphs.values()]
        extras = {"extras": {"targetNames": list(morphs)}} if morphs else {}
        self.append("nodes", {"name": name, "mesh": self.append("meshes", {"primitives": primitives, **extras})})

    def encode(self):
        self.append("buffers", {"byteLength": len(self.data)})
        self.append("scenes", {"nodes": list(range(len(self.document["nodes"])))})
        text = json.dumps(self.document, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        body = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(self.data), b"BIN") + self.data
        return struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body


# ---- Shadows, baked into level ground

SUN = (-0.75, 1, -0.12)  # Towards it, for one unit of height.


def blurred(rows, radius):
    for _ in range(4):
        sums = [[0, *accumulate([row[0]] * radius + list(row) + [row[-1]] * radius)] for row in rows]
        rows = list(zip(*([(b - a) / (2 * radius + 1) for a, b in zip(row, row[2 * radius + 1:])] for row in sums)))
    return rows


def silhouette(triangles, level, ceiling, towards, reach, size):
    """1 where something that begins between `level` and `ceiling` hides the direction `towards`."""
    rows = [[0] * size for _ in range(size)]
    for triangle in triangles:
        heights = [y for _, y, _ in triangle]
        if max(heights) < level + 0.004 or min(heights) > ceiling:
            continue
        flat = [[((p[k] - towards[k] * max(p[1] - level, 0)) / reach + 1) * size / 2 for k in (0, 2)] for p in triangle]
        for row in range(max(round(min(y for _, y in flat)), 0), min(round(max(y for _, y in flat)), size)):
            cuts = [x0 + (x1 - x0) * (row + 0.5 - y0) / (y1 - y0)
                    for (x0, y0), (x1, y1) in zip(flat, flat[1:] + flat[:1]) if (y0 < row + 0.5) != (y1 < row + 0.5)]
            left, right = (min(max(round(x), 0), size) for x in (min(cuts, default=0), max(cuts, default=0)))
            rows[row][left:right] = [1] * (right - left)
    return rows


def baked(paint, casters, level, reach, size):
    """The picture for Mesh.ground: `paint(x, z)` in the sun's shadow and the gloom around what stands on it."""
    triangles = [[corner[0] for corner in t] for mesh in casters for group in mesh.triangles.values() for t in group]
    shadow = blurred(silhouette(triangles, level, 9, SUN, reach, size), 2)
    gloom = blurred(silhouette(triangles, level, level + 0.15, (0, 1, 0), reach, size), 11)

    def picture(u, v):
        row, column = int(v * size), int(u * size)
        tint = scaled(mix((1, 1, 1), (0.58, 0.68, 0.82), shadow[row][column]), 1 - 0.35 * gloom[row][column])
        return tuple(a * b for a, b in zip(paint((2 * u - 1) * reach, (2 * v - 1) * reach), tint))
    return encode(picture, size, size)


# ---- The island

SEA_RADIUS, LAND_REACH = 2.1, 1.5
BEACH, MEADOW, HEADLAND = 0.035, 0.24, 0.56  # Heights above the sea.
TOWER = (0.5, HEADLAND, 0.22)
PATH = [(-0.62, -1.0), (-0.56, -0.62), (-0.52, -0.42), (-0.3, -0.46), (-0.08, -0.42)]


def shore(angle): return 1.2 + 0.13 * cos(2 * angle - 0.3) + 0.05 * sin(3 * angle + 1) + 0.025 * sin(7 * angle)
def circle(count): return [tau * i / count for i in range(count)]


def sea_paint(x, z):
    away = hypot(x, z) - shore(atan2(z, x)) + 0.05 * noise(5 * x, 5 * z) - 0.06
    colour = mix(mix(rgb(0x9CEBDC), rgb(0x3FC3D4), step(0, 0.3, away)), rgb(0x2496C8), step(0.2, 0.85, away))
    ripples = step(0.05, 0, abs(noise(7 * x + noise(9 * x, 9 * z), 8 * z) - 0.5))
    colour = mix(colour, rgb(0xC8F8F4), ripples * 0.2)
    surf = max(step(0.035, 0.02, away), step(0.016, 0.008, abs(away - 0.1)) * step(0.3, 0.4, noise(4 * x, 4 * z)),
               step(0.011, 0.004, abs(away - 0.22)) * step(0.5, 0.6, noise(4 * x + 7, 4 * z)) * 0.7)
    return mix(colour, (1, 1, 1), 0.92 * surf)


def sand_paint(x, z): return mix(rgb(0xF0D9A4), rgb(0xFBEBC2), noise(40 * x, 40 * z))


def grass_paint(x, z):
    colour = mix(rgb(0x7DBE4E), rgb(0xAAD662), 0.7 * noise(4 * x, 4 * z) + 0.3 * noise(45 * x, 45 * z))
    colour = mix(colour, rgb(0xFFFBE0), step(0.93, 0.97, noise(60 * x, 60 * z)) * step(0.4, 0.7, noise(3 * z, 3 * x)))
    path = min(hypot(*sub((x, z), mix(a, b, t / 6))) for a, b in zip(PATH, PATH[1:]) for t in range(7)) if z < 0 else 1
    return mix(colour, rgb(0xEBD5A2), step(0.075, 0.06, path + 0.02 * noise(30 * x, 30 * z)))


def add_cliff(mesh, top, x, z, radius, height, dice):
    edge = [(a, radius * dice.uniform(0.93, 1.07)) for a in circle(17)]

    def ring(y, spread, rough=0):
        return [(x + r * (spread + dice.uniform(-rough, rough)) * cos(a),
                 y + dice.uniform(-rough, rough) * height,
                 z + r * (spread + dice.uniform(-rough, rough)) * sin(a)) for a, r in edge]

    mesh.loft("Rock", [ring(-0.05, 1.18, 0.06), ring(0.35 * height, 1.1, 0.09), ring(0.66 * height, 1.02, 0.06),
                       ring(height - 0.04, 0.96)], (x, 0, z))
    mesh.loft("Turf", [ring(height - 0.06, 1, 0.02), ring(height - 0.02, 1.02), ring(height, 0.98)], (x, 0, z))
    mesh.ground(top, ring(height, 0.98), LAND_REACH)


def add_boulder(mesh, x, y, z, size, dice):
    rings = [[(x + size * r * dice.uniform(0.8, 1.2) * cos(a), y + size * h * dice.uniform(0.85, 1.15),
               z + size * r * dice.uniform(0.8, 1.2) * sin(a)) for a in circle(6)]
             for r, h in ((1, -0.1), (0.95, 0.55), (0.5, 1.05))]
    mesh.loft("Rock", rings + [[(x, y + 1.2 * size, z)] * 6], (x, y, z))


def add_pine(mesh):
    mesh.lathe("Timber", [(0.035, 0), (0.03, 0.16)], sides=5)
    for radius, y in ((0.2, 0.12), (0.16, 0.28), (0.11, 0.43)):
        mesh.lathe("Pine", [(0, y), (radius, y), (0, y + 0.27)], sides=7)


def add_jetty(mesh):
    for i in range(9):
        mesh.box("Plank", (0.006 * sin(5 * i), 0.11, -0.068 * i), (0.24, 0.018, 0.056))
    for x in (-0.125, 0.125):
        for z in (-0.03, -0.28, -0.53):
            mesh.lathe("Timber", [(0.018, 0), (0.018, 0.18), (0, 0.18)], (x, 0, z), sides=6)


def add_steps(mesh, count, rise):
    for i in range(1, count + 1):
        mesh.box("Stone", (0, rise * i / 2, 0.06 * i), (0.17, rise * i, 0.06))


def make_land():
    mesh, dice = Mesh(), random.Random(4)
    rings = [[((shore(a) + out) * cos(a), y, (shore(a) + out) * sin(a)) for a in circle(72)]
             for out, y in ((0.02, -0.005), (-0.06, BEACH))]
    mesh.loft("WetSand", rings, (0, -1, 0))
    mesh.ground("Sand", rings[1], LAND_REACH)
    add_cliff(mesh, "Meadow", -0.3, 0.08, 0.76, MEADOW, dice)
    add_cliff(mesh, "Headland", TOWER[0], TOWER[2], 0.56, HEADLAND, dice)
    for boulder in ((1.12, 0, -0.25, 0.2), (1.3, 0, -0.08, 0.12), (0.98, 0, -0.5, 0.11), (1.25, 0, 0.5, 0.17),
                    (0.42, 0, -0.62, 0.1), (0.56, 0, -0.7, 0.06), (-1.22, 0, -0.2, 0.11), (0.2, 0, 1.0, 0.15)):
        add_boulder(mesh, *boulder, dice)
    for x, y, z, size in ((-0.86, MEADOW, 0.3, 1), (-0.58, MEADOW, 0.58, 1.3), (-0.22, MEADOW, 0.62, 1.05),
                          (-0.93, MEADOW, -0.02, 0.65), (0.88, HEADLAND, 0.42, 0.6)):
        mesh.place = placed(x, y, z, dice.random(), size)
        add_pine(mesh)
    mesh.place = placed(-0.64, 0, -0.98, 0.25)
    add_jetty(mesh)
    mesh.place = placed(-0.63, BEACH, -0.92, 0.25)
    add_steps(mesh, 5, (MEADOW - BEACH + 0.003) / 5)
    mesh.place = placed(-0.04, MEADOW, -0.53, 0.65)
    add_steps(mesh, 7, (HEADLAND - MEADOW + 0.003) / 7)
    return mesh


def make_stand():
    mesh = Mesh()
    mesh.ground("Sea", [(SEA_RADIUS * cos(a), 0, SEA_RADIUS * sin(a)) for a in circle(96)], SEA_RADIUS)
    mesh.lathe("Depths", [(SEA_RADIUS, -0.4), (SEA_RADIUS, 0)], sides=96)
    profile = ((-0.3, -0.6), (0.1, -0.6), (0.15, -0.57), (0.16, -0.5), (0.14, -0.44), (0.09, -0.41), (0, -0.4))
    mesh.lathe("Wood", [(SEA_RADIUS + out, y) for out, y in profile], sides=96, rounded=True)
    mesh.lathe("Timber", [(0, -0.6), (SEA_RADIUS - 0.3, -0.6)], sides=96)
    return mesh


def make_lighthouse():
    mesh = Mesh()
    mesh.place = placed(*TOWER)
    mesh.lathe("Stone", [(0.31, 0), (0.3, 0.09), (0, 0.09)], sides=8)
    mesh.lathe("Tower", [(0.26, 0.09), (0.165, 1.15)], sides=40)
    mesh.lathe("White", [(0.165, 1.1), (0.24, 1.18)], sides=32)
    mesh.lathe("Iron", [(0.24, 1.18), (0.27, 1.18), (0.27, 1.205), (0.135, 1.205), (0.135, 1.27), (0, 1.27)], sides=32)
    mesh.lathe("Iron", [(0.262, 1.305), (0.262, 1.32), (0.248, 1.32), (0.248, 1.305)], sides=32)
    for a in circle(16):
        mesh.box("Iron", (0.255 * cos(a), 1.255, 0.255 * sin(a)), (0.009, 0.1, 0.009))
    mesh.lathe("Lamp", [(0.12, 1.27), (0.12, 1.46)], sides=8)
    for a in circle(8):
        mesh.box("Iron", (0.122 * cos(a), 1.365, 0.122 * sin(a)), (0.014, 0.19, 0.014))
    mesh.lathe("Red", [(0, 1.46), (0.18, 1.46)])
    mesh.lathe("Red", [(0.18, 1.46), (0.135, 1.51), (0.09, 1.58), (0.02, 1.63), (0.008, 1.7)], rounded=True)
    mesh.ball("Brass", (0, 1.71, 0), 0.028, sides=10)
    for turn, y, out, size, pane in ((0.65, 0.19, 0.235, (0.1, 0.2), "Door"), (0, 0.58, 0.2, (0.05, 0.08), "Window"),
                                     (0, 0.9, 0.172, (0.05, 0.08), "Window")):
        mesh.place = placed(*TOWER, turn)
        add_opening(mesh, pane, (0, y, -out), size, 0.05)
    return mesh


def add_opening(mesh, pane, centre, size, depth=0.016):
    mesh.box("White", centre, (size[0] + 0.03, size[1] + 0.03, depth))
    mesh.box(pane, centre, (*size, depth + 0.008))


def make_cottage():
    mesh = Mesh()
    site, turn = (-0.44, MEADOW, -0.02), 0.35
    mesh.place = placed(*site, turn)
    mesh.box("Plaster", (0, 0.14, 0), (0.6, 0.28, 0.38))
    mesh.box("Stone", (0, 0.02, 0), (0.615, 0.04, 0.395))
    for side in (-1, 1):
        mesh.polygon("Plaster", [(0.3 * side, 0.28, -0.19), (0.3 * side, 0.28, 0.19), (0.3 * side, 0.47, 0)], (0, 0, 0))
        slope = [(-0.34, 0.5, 0), (0.34, 0.5, 0), (0.34, 0.265, 0.235 * side), (-0.34, 0.265, 0.235 * side)]
        mesh.polygon("Tiles", slope, (0, 0, 0), [(0, 0), (1, 0), (1, 1), (0, 1)])
        mesh.loft("White", [slope, [add(p, (0, -0.025, 0)) for p in slope]], (0, 0.37, 0.12 * side))
        add_opening(mesh, "Window", (0.185 * side, 0.15, -0.19), (0.09, 0.085))
        mesh.box("White", (0.185 * side, 0.15, -0.2), (0.01, 0.09, 0.01))
    add_opening(mesh, "Door", (0, 0.11, -0.19), (0.1, 0.19))
    mesh.box("Stone", (-0.17, 0.5, 0.04), (0.08, 0.2, 0.08))
    mesh.box("Iron", (-0.17, 0.605, 0.04), (0.1, 0.02, 0.1))
    for side in (-1, 1):
        mesh.place = placed(*site, turn + side * pi / 2)
        add_opening(mesh, "Window", (0, 0.2, -0.3), (0.1, 0.1))
    return mesh


def make_boat():
    """At the origin, heading along +x."""
    mesh = Mesh()
    plan = ((-0.24, 0.07), (-0.1, 0.1), (0.06, 0.1), (0.19, 0.06), (0.3, 0))
    plan += tuple((x, -z) for x, z in plan[-2::-1])

    def ring(y, size): return [(x * size, y * (1 + 4 * max(x, 0) ** 2), z * size) for x, z in plan]
    mesh.loft("Red", [ring(0, 0.78), ring(0.07, 0.97)], (0, 0.1, 0))
    mesh.loft("White", [ring(0.07, 1), ring(0.095, 1.02), ring(0.095, 0.88)], (0, 0, 0))
    mesh.polygon("Plank", ring(0.085, 0.95), (0, -1, 0))
    mesh.polygon("Foam", [(1.05 * x - 0.02, 0.004, 1.15 * z) for x, z in plan], (0, -1, 0))
    mesh.lathe("Timber", [(0.011, 0.08), (0.007, 0.7)], (0.06, 0, 0), sides=6)
    mesh.box("Timber", (-0.09, 0.15, 0), (0.31, 0.012, 0.012))
    for material, foot, clew, top in (("White", 0.045, -0.24, 0.66), ("Canvas", 0.08, 0.3, 0.58)):
        def point(s, t): return (foot + (clew - foot) * s * (1 - t * t * 0.4 - t * 0.6), 0.165 + (top - 0.165) * t,
                                 -0.05 * sin(pi * s) * (1 - t))
        for i in range(4):
            for j in range(4):
                mesh.polygon(material, [point((i + a) / 4, (j + b) / 4) for a, b in ((0, 0), (1, 0), (1, 1), (0, 1))])
    mesh.polygon("Red", [(0.06, 0.7, 0), (0.06, 0.655, 0), (-0.05, 0.68, 0)])
    return mesh


def make_sky():
    mesh = Mesh()
    for x, y, z, size in ((-0.75, 1.5, 1.1, 1), (1.6, 0.95, 0.9, 0.75)):
        mesh.place = placed(x, y, z, size=size)
        for dx, dy, radius in ((-0.3, 0, 0.11), (-0.13, 0.05, 0.17), (0.08, 0.09, 0.21), (0.3, 0.01, 0.13)):
            mesh.ball("Cloud", (dx, dy, 0), radius)
    return mesh


def make_beam():
    """Two cones along x, that fade with distance."""
    mesh = Mesh()
    for side in (-1, 1):
        mesh.place = lambda p: (side * p[1], -side * p[0], p[2])
        mesh.lathe("Beam", [(0.04, 0.06), (0.3, 2.3)])
    return mesh


def island():
    glb = Glb()
    land, lighthouse, cottage = make_land(), make_lighthouse(), make_cottage()
    casters = (land, lighthouse, cottage)
    looks = {
        "Rock": 0xA59C98, "Turf": 0x6FAE48, "Pine": 0x2F8A5B, "WetSand": 0xE8CF9A, "Stone": 0xD9D0C2,
        "Timber": 0x7A5236, "Plank": 0xCF9F68, "White": 0xFFFCF5, "Red": 0xE2453A, "Iron": 0x364354, "Brass": 0xF2C14E,
        "Door": 0x2C7DA0, "Window": 0x4A6C8C, "Lamp": 0xFFE9A8, "Canvas": 0xFFC857, "Foam": 0xDDF7F7, "Cloud": 0xFFFFFF,
        "Sea": baked(sea_paint, casters, 0, SEA_RADIUS, 1024),
        "Sand": baked(sand_paint, casters, BEACH, LAND_REACH, 512),
        "Meadow": baked(grass_paint, casters, MEADOW, LAND_REACH, 512),
        "Headland": baked(grass_paint, casters, HEADLAND, LAND_REACH, 512),
        "Depths": encode(under_water, 4096, 128), "Wood": encode(wood, 512, 128),
        "Tower": encode(tower_paint, 512, 512),
        "Tiles": encode(courses(rgb(0xDD6B45), rgb(0x9C4230), 10, 6), 256, 128),
        "Plaster": encode(courses(rgb(0xFFF6E2), rgb(0xE3D5BC), 6, 12), 128, 128),
        "Beam": encode(lambda u, v: (1, 0.93, 0.62, 0.8 * v * v * step(0.98, 0.94, v)), 4, 64, "png"),
    }
    for name, look in looks.items():
        glb.material(name, look)
    for name, mesh in (("Stand", make_stand()), ("Land", land), ("Lighthouse", lighthouse), ("Cottage", cottage),
                       ("Boat", make_boat()), ("Clouds", make_sky()), ("Beam", make_beam())):
        glb.node(name, mesh)
    return glb.encode()


def vase():
    glb, mesh = Glb(), Mesh()
    profile = [(0.36 + 0.17 * sin(5.6 * i / 20 - 0.2), 1.5 * i / 20) for i in range(21)]
    mesh.lathe("Glaze", profile, sides=32, rounded=True)
    mesh.lathe("Clay", [profile[-1], (0.2, 1.5), (0.15, 1.1), (0, 1.1)], sides=32)
    glb.material("Clay", 0xC98B62)
    glb.material("Glaze", encode(lambda u, v: mix(rgb(0xF7F3E8), rgb(0x2B5FA8), step(
        -0.1, 0.1, sin(9 * pi * v + 1.2 * sin(8 * tau * u)))), 256, 256))
    glb.node("Vase", mesh, {"Swell": lambda p: scaled((p[0], 0, p[2]), 0.7 * sin(pi * p[1] / 1.5))})
    return glb.encode()


# ---- Sound and film


def bell(rate=16000, seconds=1.5):
    def sample(t):
        partials = ((660, 3), (1320, 4), (1584, 6), (1980, 8))
        return min(200 * t, 1) * (1 - t / seconds) * sum(sin(tau * f * t) * exp(-decay * t) for f, decay in partials)
    file = io.BytesIO()
    with wave.open(file, "wb") as out:
        out.setparams((1, 2, rate, 0, "NONE", ""))
        out.writeframes(b"".join(struct.pack("<h", round(6000 * sample(i / rate))) for i in range(int(rate * seconds))))
    return file.getvalue()


def film(side=128, rate=15, count=30):
    """A bouncing ball, as Motion JPEG in an AVI file."""
    def chunk(tag, data): return tag + struct.pack("<I", len(data)) + data + bytes(len(data) % 2)

    def frame(t):
        def picture(u, v):
            backdrop = mix(rgb(0x4C8FD6), rgb(0xFFE2B8), v) if v < 0.85 else rgb(0x6FAE48)
            away = hypot(u - 0.5 - 0.3 * sin(tau * t), v - 0.73 + 0.5 * abs(cos(tau * t)))
            return mix(backdrop, rgb(0xE2453A), step(0.125, 0.115, away))
        return chunk(b"00dc", encode(picture, side, side))

    main = chunk(b"avih", struct.pack("<10I16x", 1000000 // rate, 0, 0, 0, count, 0, 1, 0, side, side))
    stream = (chunk(b"strh", b"vidsMJPG" + struct.pack("<12x4I20x", 1, rate, 0, count)) +
              chunk(b"strf", struct.pack("<3I2H4s20x", 40, side, side, 1, 24, b"MJPG")))
    frames = b"".join(frame(i / count) for i in range(count))
    return chunk(b"RIFF", b"AVI " + chunk(b"LIST", b"hdrl" + main + chunk(b"LIST", b"strl" + stream)) +
                 chunk(b"LIST", b"movi" + frames))


# ---- The files

SUNLIGHT = (-0.62, 0.62, 0.5)
DAY = light_map((0.32, 0.34, 0.4), (SUNLIGHT, (0.205, 0.175, 0.095)), ((0.8, 0.3, 0), (0.03, 0.03, 0.03)))
NIGHT = light_map((0.1, 0.12, 0.19), (SUNLIGHT, (0.14, 0.15, 0.15)))

MAKERS = {
    "island.glb": island,
    "vase.glb": vase,
    "ball.avi": film,
    "bell.wav": bell,
    "day_light.jpg": lambda: encode(DAY, 256, 256),
    "night_light.jpg": lambda: encode(NIGHT, 256, 256),
    "chrome.jpg": lambda: encode(chrome, 256, 256),
    "day_sky.jpg": lambda: encode(day_sky, 1024, 512),
    "night_sky.jpg": lambda: encode(night_sky, 1024, 512),
    "lake.jpg": lambda: encode(horizon, 2048, 1024),
    "bricks.jpg": lambda: encode(courses(rgb(0xC8603F), rgb(0xE8DCC8), 4, 8), 256, 256),
    "star.jpg": lambda: encode(star, 256, 256),
}

if __name__ == "__main__":
    ASSETS.mkdir(exist_ok=True)
    for file_name in sys.argv[1:] or MAKERS:
        (ASSETS / file_name).write_bytes(MAKERS[file_name]())
