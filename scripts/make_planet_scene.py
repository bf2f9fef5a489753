#!/usr/bin/env python3
"""Writes the planet scene (build index 12) and its timeline:

  assets/scenes/planet.json     the giant above the clouds, its staff, the planet, the nova, the shattered
                                planet and the end panel
  assets/timelines/planet.json  the cutscene: the swing, the throw and the look-at, the camera's slow turn
                                towards the planet, the staff put out as it strikes

Generated because the shattered planet is forty-eight chunks, each keyed along its own path, and because the
staff's pose in the hand is worked out from the throwing pose of the `throwing` component, so that the staff
leaves the hand pointing at the planet. Edit this script, not the JSON, and run it from anywhere:
  python3 scripts/make_planet_scene.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# --- The throw's timing (s from the scene's start); the explosion schedule itself is the component's.
SWING = 1.2
THROW = 2.25
NOVA = THROW + 5.0
SHATTER = NOVA + 1.2

# --- Where things are. The camera looks along -x: screen right is +z, up is +y.
CAMERA = (40.0, 1.0, 0.0)
GIANT = (0.0, -7.0, -14.0)
GIANT_SCALE = 8.0
SHOULDER = (0.24, 0.98, 0.0)  # the near arm's joint on the character's model
ARM_EULER = (-58.0, 0.0, 0.0)  # the arm raised forward
ARM_LENGTH = 0.42
# The throw: one third of a unit a frame, so 300 frames (the 5 s before the nova) cover 100 units.
THROW_DIR = (-0.75, -0.3, 0.59)
THROW_DISTANCE = 100.0
PLANET_RADIUS = 45.0
TOROT = (-284.506, 147.7, -163.163)  # the stick's throwing pose, fixed by the component


# --- Small vector and rotation helpers (Euler angles compose as Ry * Rx * Rz, degrees).
def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def mul(a, s):
    return tuple(x * s for x in a)


def norm(v):
    n = math.sqrt(sum(x * x for x in v))
    return tuple(x / n for x in v)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def mm(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def mv(a, v):
    return tuple(sum(a[i][k] * v[k] for k in range(3)) for i in range(3))


def tr(a):
    return [[a[j][i] for j in range(3)] for i in range(3)]


def rot(e):
    x, y, z = (math.radians(a) for a in e)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return mm(mm(ry, rx), rz)


def euler(m):
    x = math.asin(max(-1.0, min(1.0, -m[1][2])))
    y = math.atan2(m[0][2], m[2][2])
    z = math.atan2(m[1][0], m[1][1])
    return tuple(round(math.degrees(a) % 360, 3) for a in (x, y, z))


def facing(forward, up):
    """The rotation whose +z is forward and whose +y is as near up as it can be."""
    f = norm(forward)
    r = norm(cross(up, f))
    u = cross(f, r)
    return tr([list(r), list(u), list(f)])


def r3(v):
    return [round(x, 3) for x in v]


# --- The giant and its staff.
def mesh(shape, pos, scale, rotation=None, material=None):
    p = {"shape": shape, "position": r3(pos), "scale": r3(scale)}
    if rotation:
        p["rotation"] = r3(rotation)
    if material is not None:
        p["material"] = material
    return p


def renderer(parts, material, **extra):
    c = {"type": "MeshRenderer", "mesh": "None", "material": material, "parts": parts}
    c.update(extra)
    return c


hand_local = add(SHOULDER, mv(rot(ARM_EULER), (0, -ARM_LENGTH, 0)))
hand_world = add(GIANT, mul(hand_local, GIANT_SCALE))
throw_dir = norm(THROW_DIR)
impact = add(hand_world, mul(throw_dir, THROW_DISTANCE))
planet_centre = add(impact, mul(throw_dir, PLANET_RADIUS))

# The hand's rotation makes the throwing pose point along the throw; held, the staff stands upright.
hand_rot = mm(facing(throw_dir, (0, 1, 0)), tr(rot(TOROT)))
hand_local_rot = mm(tr(rot(ARM_EULER)), hand_rot)  # the arm's own turn taken out
stick_rest = euler(mm(tr(hand_rot), facing((0, 1, 0), (0, 0, -1))))

DEVIL = "materials/devil"
# The horn, the one shape of the model that is not a primitive: a six-sided cone, as on the small devil.
HORN = {"vertices": [[0, 0, 0], [0.5, 0, 0], [0.25, 0, 0.433], [-0.25, 0, 0.433], [-0.5, 0, 0], [-0.25, 0, -0.433],
                     [0.25, 0, -0.433], [0, 1, 0.35]],
        "triangles": [1, 7, 2, 0, 1, 2, 2, 7, 3, 0, 2, 3, 3, 7, 4, 0, 3, 4, 4, 7, 5, 0, 4, 5, 5, 7, 6, 0, 5, 6, 6, 7,
                      1, 0, 6, 1]}
EYE = "materials/eye_glow"

staff = {
    "name": "Staff",
    "comment": "The thrown stick: its forward (+z) is the point it flies on, the ember at its head.",
    "position": [0, 0, 0],
    "euler": list(stick_rest),
    "components": [
        renderer(
            [
                mesh("Cylinder", (0, 0, 0.45), (0.035, 0.95, 0.035), (90, 0, 0)),
                mesh("Box", (0, 0, 1.42), (0.05, 0.05, 0.16), (0, 0, 45)),
                mesh("Box", (0, 0, -0.52), (0.07, 0.07, 0.06)),
            ],
            "materials/planet_staff",
        )
    ],
    "children": [
        {
            "name": "Ember",
            "position": [0, 0, 1.55],
            "components": [
                {"type": "MeshRenderer", "mesh": "Sphere", "size": [0.16, 0.16, 0.16], "material": EYE,
                 "castShadows": False, "rim": False},
                {"type": "Light", "lightType": "Point", "color": [1, 0.55, 0.2, 1], "intensity": 2.5,
                 "range": 30},
            ],
        },
        {
            "name": "Trail",
            "position": [0, 0, 1.2],
            "components": [
                {"type": "ParticleSystem", "material": "materials/spark", "simulationSpace": "World",
                 "startColor": [1, 0.6, 0.25, 1], "emissionRate": 40, "startLifetime": 1.2, "startSpeed": 0.3,
                 "startSize": 0.9, "randomness": 0.5, "shape": "Sphere", "shapeRadius": 0.3,
                 "maxParticles": 60, "colorOverLifetime": [[0, [1, 0.75, 0.35, 1]], [1, [0.6, 0.1, 0.3, 0]]],
                 "sizeOverLifetime": [[0, 1], [1, 0.2]]}
            ],
        },
    ],
}

giant = {
    "name": "Giant",
    "comment": "The devil grown above the clouds: the character's silhouette, eight times its size, holding its staff.",
    "position": list(GIANT),
    "scale": [GIANT_SCALE] * 3,
    "components": [
        renderer(
            [
                mesh("Sphere", (0, 0.74, 0), (0.44, 0.62, 0.48)),
                # The tail curls behind, as on the small devil.
                mesh("Cylinder", (0, 0.45, -0.33), (0.06, 0.1408, 0.06), (-114.444, 0, 0)),
                mesh("Cylinder", (0, 0.44, -0.54), (0.06, 0.1277, 0.06), (-68.1986, 0, 0)),
                mesh("Cylinder", (0, 0.58, -0.69), (0.06, 0.1318, 0.06), (-26.5651, 0, 0)),
                mesh("Cylinder", (0, 0.78, -0.73), (0.06, 0.1205, 0.06), (5.7106, 0, 0)),
                mesh("Box", (0, 0.96, -0.7), (0.03, 0.13, 0.13), (45, 0, 0)),
                # Legs and feet.
                mesh("Capsule", (0.11, 0.26, 0), (0.13, 0.2, 0.13)),
                mesh("Box", (0.11, 0.03, 0.06), (0.12, 0.07, 0.22)),
                mesh("Capsule", (-0.11, 0.26, 0), (0.13, 0.2, 0.13)),
                mesh("Box", (-0.11, 0.03, 0.06), (0.12, 0.07, 0.22)),
                # The far arm hangs.
                mesh("Capsule", (-0.24, 0.78, 0), (0.1, 0.19, 0.1)),
                mesh("Sphere", (-0.24, 0.56, 0.02), (0.11, 0.11, 0.11)),
            ],
            DEVIL,
        )
    ],
    "children": [
        {
            "name": "Head",
            "comment": "Turns to follow the thrown staff once the look-at starts.",
            "position": [0, 1.05, 0.02],
            "components": [
                renderer(
                    [
                        mesh("Sphere", (0, 0.19, 0.03), (0.5, 0.46, 0.52)),
                        mesh("Custom", (0.1, 0.33, 0.12), (0.12, 0.3, 0.12), (-10, 0, -12)),
                        mesh("Custom", (-0.1, 0.33, -0.04), (0.12, 0.28, 0.12), (-25, 0, 12)),
                    ],
                    DEVIL,
                    meshData=HORN,
                ),
                {"type": "LookAtConstraint", "source": "/Giant/Arm/Hand/Staff", "weight": 0.55},
                {"type": "destroyEarth"},
            ],
            "children": [
                {"name": "Eye1", "position": [0.05, 0.23, 0.17], "euler": [-12, 0, 0], "components": [
                    {"type": "MeshRenderer", "mesh": "Box", "size": [0.62, 0.06, 0.1], "material": EYE,
                     "castShadows": False, "rim": False}]},
                {"name": "Eye2", "position": [0.05, 0.23, 0.28], "euler": [12, 0, 0], "components": [
                    {"type": "MeshRenderer", "mesh": "Box", "size": [0.6, 0.06, 0.08], "material": EYE,
                     "castShadows": False, "rim": False}]},
                {"name": "EyeLight", "position": [0.2, 0.23, 0.4], "components": [
                    {"type": "Light", "lightType": "Point", "color": [1, 0.7, 0.2, 1], "intensity": 1.2,
                     "range": 6}]},
            ],
        },
        {
            "name": "Arm",
            "position": list(SHOULDER),
            "euler": list(ARM_EULER),
            "components": [
                renderer(
                    [
                        mesh("Capsule", (0, -0.2, 0), (0.1, 0.19, 0.1)),
                        mesh("Sphere", (0, -0.42, 0.02), (0.11, 0.11, 0.11)),
                    ],
                    DEVIL,
                )
            ],
            "children": [
                {
                    "name": "Hand",
                    "position": [0, -ARM_LENGTH, 0],
                    "euler": list(euler(hand_local_rot)),
                    "children": [staff],
                }
            ],
        },
    ],
}


# --- The clouds the giant stands on: one rolling sheet of cloud tops, a low-poly height field whose domes
# catch the starlight on their faces; it sinks away towards the planet's side so the planet hangs free.
def cloud_bank():
    domes = [(-2, -14, 5, 1.6), (-14, -26, 7, 3.2), (-5, -34, 6, 2.2), (-28, -50, 11, 5.5), (6, -4, 4, 1.6),
             (-40, -12, 10, 4.0), (-22, 2, 7, 2.6), (8, -24, 5, 2.4), (-50, -70, 14, 6), (-10, 8, 6, 1.8),
             (-32, -30, 8, 4.2), (2, -44, 5, 2.0), (-18, -62, 9, 4.5), (-45, 8, 9, 3.0), (10, -38, 4, 1.6)]
    # Nearer than 23 units from the camera the sheet is below the picture.
    xs = [17 - 79 * i / 10 for i in range(11)]
    zs = [-80 + 90 * j / 17 for j in range(18)]
    verts, tris = [], []
    for x in xs:
        for z in zs:
            h = sum(a * math.exp(-((x - cx) ** 2 + (z - cz) ** 2) / (2 * r * r)) for cx, cz, r, a in domes)
            h += 0.35 * math.sin(x * 0.7 + z * 0.4) + 0.25 * math.sin(z * 1.1 - x * 0.3)
            # An island of cloud: its edge rolls away in a rounded bank, clear of the planet.
            edge = math.hypot((x + 18) * 0.8, z + 30) - 36
            h -= max(0.0, edge) ** 2 * 0.045
            verts.append(r3((x, -8.6 + h, z)))
    n = len(zs)
    for i in range(len(xs) - 1):
        for j in range(n - 1):
            a, b, c, d = i * n + j, i * n + j + 1, (i + 1) * n + j, (i + 1) * n + j + 1
            tris += [a, c, b, b, c, d]
    return {
        "name": "Clouds",
        "comment": "The top of the cloud sea, lit from behind by the planet's star.",
        "components": [
            {"type": "MeshRenderer", "mesh": "Custom", "meshData": {"vertices": verts, "triangles": tris},
             "material": "materials/planet_cloud", "castShadows": False, "rim": False}
        ],
    }


# --- A sphere fine enough to fill a third of the screen without showing its facets.
def sphere_mesh(segs, rings):
    verts, tris = [], []
    for r in range(rings + 1):
        phi = math.pi * r / rings
        for s in range(segs):
            th = 2 * math.pi * s / segs
            verts.append(r3((0.5 * math.sin(phi) * math.cos(th), 0.5 * math.cos(phi), 0.5 * math.sin(phi) * math.sin(th))))
    for r in range(rings):
        for s in range(segs):
            a, b = r * segs + s, r * segs + (s + 1) % segs
            c, d = a + segs, b + segs
            if r > 0:
                tris += [a, b, c]
            if r < rings - 1:
                tris += [b, d, c]
    return {"vertices": verts, "triangles": tris}


# Points spread evenly over a sphere.
def fibonacci(n):
    golden = math.pi * (3 - math.sqrt(5))
    for i in range(n):
        y = 1 - 2 * (i + 0.5) / n
        r = math.sqrt(1 - y * y)
        yield (r * math.cos(golden * i), y, r * math.sin(golden * i))


toward_giant = norm(mul(throw_dir, -1))


def land_height(d):
    """Smooth bumps over the globe: above zero is land."""
    x, y, z = d
    return (math.sin(2.2 * x + 0.3) * math.sin(2.0 * y + 1.1) + 0.6 * math.sin(2.9 * z - 0.7) * math.sin(1.7 * x + 2.0)
            + 0.25 * math.sin(6.1 * x - 5.3 * z) * math.sin(5.7 * y + 0.9) - 0.05)


def globe_cells(segs, rings, radius, keep):
    """The cells of a sphere of diameter 2 * radius whose centre direction passes keep."""
    def vert(r, s_):
        phi, th = math.pi * r / rings, 2 * math.pi * s_ / segs
        return (radius * math.sin(phi) * math.cos(th), radius * math.cos(phi), radius * math.sin(phi) * math.sin(th))
    verts, tris, index = [], [], {}
    def vid(r, s_):
        key = (r, s_ % segs)
        if key not in index:
            index[key] = len(verts)
            verts.append(r3(vert(*key)))
        return index[key]
    for r in range(rings):
        for s_ in range(segs):
            phi, th = math.pi * (r + 0.5) / rings, 2 * math.pi * (s_ + 0.5) / segs
            c = (math.sin(phi) * math.cos(th), math.cos(phi), math.sin(phi) * math.sin(th))
            if not keep(c):
                continue
            a, b, c2, d = vid(r, s_), vid(r, s_ + 1), vid(r + 1, s_), vid(r + 1, s_ + 1)
            if r > 0:
                tris += [a, b, c2]
            if r < rings - 1:
                tris += [b, d, c2]
    return {"vertices": verts, "triangles": tris}


def ring_mesh(inner, outer, segs):
    """A flat ring in the xy plane, facing -z: the glow of the air around the planet's edge."""
    verts, tris = [], []
    for i in range(segs):
        a = 2 * math.pi * i / segs
        verts.append(r3((inner * math.cos(a), inner * math.sin(a), 0)))
        verts.append(r3((outer * math.cos(a), outer * math.sin(a), 0)))
    for i in range(segs):
        a, b, c, d = 2 * i, 2 * i + 1, (2 * i + 2) % (2 * segs), (2 * i + 3) % (2 * segs)
        tris += [a, c, b, b, c, d]
    return {"vertices": verts, "triangles": tris}


def planet():
    r2 = PLANET_RADIUS * 2
    to_camera = norm(tuple(c - p for c, p in zip(CAMERA, planet_centre)))
    intact = {
        "name": "Intact",
        "scale": [r2] * 3,
        "children": [
            # One globe cut three ways, so that no part of it is drawn twice.
            {"name": "Ocean", "components": [
                {"type": "MeshRenderer", "mesh": "Custom",
                 "meshData": globe_cells(40, 24, 0.5, lambda d: land_height(d) <= 0.6),
                 "material": "materials/planet_ocean", "castShadows": False}]},
            {"name": "Lands", "comment": "the continents", "components": [
                {"type": "MeshRenderer", "mesh": "Custom",
                 "meshData": globe_cells(40, 24, 0.5, lambda d: land_height(d) > 0.6),
                 "material": "materials/planet_land", "castShadows": False, "rim": False}]},
            {"name": "Air", "euler": list(euler(facing(mul(to_camera, -1), (0, 1, 0)))), "components": [
                {"type": "MeshRenderer", "mesh": "Custom", "meshData": ring_mesh(0.49, 0.545, 48),
                 "material": "materials/planet_air", "castShadows": False, "rim": False, "twoSided": True}]},
        ],
    }
    return {
        "name": "Planet",
        "position": r3(planet_centre),
        "children": [
            intact,
            {"name": "Impact", "comment": "The point the staff is thrown at, on the face turned to the giant.",
             "position": r3(mul(toward_giant, PLANET_RADIUS))},
            shattered(),
        ],
    }


def shattered():
    """Forty-eight chunks of crust around a molten core, flying apart and tumbling, slowing as they go."""
    chunks, tracks = [], []
    keys_t = [0, 0.4, 1, 2, 3.5, 5, 7, 9, 12]
    for i, n in enumerate(fibonacci(48)):
        size = 0.12 + 0.04 * math.sin(i * 2.1)
        e = euler(facing(n, (0, 1, 0)))
        start = mul(n, 0.44)
        name = "Chunk%02d" % i
        speed = 0.22 + 0.08 * math.sin(i * 1.3)  # planet diameters per second at the start
        spin = (40 + 30 * math.sin(i), 70 * math.cos(i * 0.7), 50 * math.sin(i * 1.9))
        chunks.append({
            "name": name, "position": r3(start), "euler": list(e),
            "components": [renderer([
                mesh("Box", (0, 0, 0), (size, size * 0.8, size * 0.32), material=0),
                mesh("Box", (0, 0, -size * 0.17), (size * 0.7, size * 0.55, 0.02), material=1),
            ], "materials/planet_crust", materials=["materials/planet_crust", "materials/planet_magma"],
                castShadows=False)],
        })
        tau = 2.5
        pos_keys = [[t, r3(add(start, mul(n, speed * tau * (1 - math.exp(-t / tau)))))] for t in keys_t]
        rot_keys = [[t, r3(add(e, mul(spin, tau * (1 - math.exp(-t / tau)))))] for t in keys_t]
        tracks.append({"path": name, "property": "position", "keys": pos_keys})
        tracks.append({"path": name, "property": "euler", "keys": rot_keys})
    tracks.append({"path": "Core", "property": "scale", "keys": [[0, [0.85] * 3], [1.5, [0.7] * 3], [5, [0.25] * 3],
                                                                  [9, [0, 0, 0]]]})
    core = {"name": "Core", "scale": [0.85] * 3, "components": [
        {"type": "MeshRenderer", "mesh": "Sphere", "material": "materials/planet_magma", "castShadows": False,
         "rim": False},
        {"type": "Light", "lightType": "Point", "color": [1, 0.45, 0.15, 1], "intensity": 3, "range": 3}]}
    debris = {"name": "Dust", "components": [
        {"type": "ParticleSystem", "material": "materials/spark", "looping": False, "duration": 0.2,
         "emissionRate": 0, "burstCount": 120, "startLifetime": 6, "startSpeed": 0.35, "startSize": 0.02,
         "randomness": 0.6, "shape": "Sphere", "shapeRadius": 0.4, "maxParticles": 120,
         "simulationSpace": "Local", "startColor": [1, 0.7, 0.4, 1],
         "colorOverLifetime": [[0, [1, 0.8, 0.5, 1]], [0.6, [1, 0.35, 0.15, 0.8]], [1, [0.4, 0.1, 0.2, 0]]]}]}
    return {
        "name": "Shattered",
        "active": False,
        "scale": [PLANET_RADIUS * 2] * 3,
        "components": [{"type": "Animation", "playAutomatically": True,
                        "clip": {"name": "shatter", "length": keys_t[-1], "tracks": tracks}}],
        "children": [core, debris] + chunks,
    }


def nova():
    """The burst where the staff strikes: a white-gold flash that swells over the planet, a ring of fire, sparks
    and a light that floods the giant and the clouds."""
    at = add(impact, mul(toward_giant, 2))
    return {
        "name": "Nova",
        "active": False,
        "position": r3(at),
        "euler": list(euler(facing(toward_giant, (0, 1, 0)))),
        "components": [{"type": "Animation", "playAutomatically": True, "clip": {
            "name": "nova", "length": 6, "tracks": [
                {"path": "Flash", "property": "scale", "keys": [[0, [2, 2, 2]], [0.5, [40, 40, 40]],
                                                                 [1.2, [85, 85, 85]], [2, [60, 60, 60]],
                                                                 [3.5, [0, 0, 0]]]},
                # The ring fades out as it spreads, then is gone (a faded additive face would still be fogged).
                {"path": "Ring", "property": "scale", "keys": [[0, [1, 1, 1]], [1.2, [150, 150, 1]],
                                                                [2, [200, 200, 1]], [2.01, [0, 0, 0]]]},
                {"path": "Ring", "property": "materialColor", "name": "_BaseColor",
                 "keys": [[0, [1, 0.8, 0.5, 1]], [1, [1, 0.45, 0.2, 1]], [2, [0.1, 0.02, 0.02, 1]]]},
                {"path": "Light", "property": "field", "component": "Light", "name": "intensity",
                 "keys": [[0, 0], [0.6, 5], [1.4, 3.5], [5, 0.6]]},
            ]}}],
        "children": [
            {"name": "Flash", "scale": [2, 2, 2], "components": [
                {"type": "MeshRenderer", "mesh": "Sphere", "material": "materials/planet_nova", "castShadows": False,
                 "rim": False}]},
            {"name": "Ring", "comment": "the shock wave: a thin ring facing the giant, spreading out", "components": [
                {"type": "MeshRenderer", "mesh": "Custom", "meshData": ring_mesh(0.44, 0.5, 40),
                 "material": "materials/planet_ring", "castShadows": False, "rim": False, "twoSided": True}]},
            {"name": "Light", "components": [
                {"type": "Light", "lightType": "Point", "color": [1, 0.8, 0.6, 1], "intensity": 0, "range": 260}]},
            {"name": "Sparks", "components": [
                {"type": "ParticleSystem", "material": "materials/spark", "looping": False, "duration": 0.3,
                 "emissionRate": 0, "burstCount": 160, "startLifetime": 3.5, "startSpeed": 28, "startSize": 2.2,
                 "randomness": 0.6, "shape": "Sphere", "shapeRadius": 3, "maxParticles": 160,
                 "simulationSpace": "World", "startColor": [1, 0.8, 0.5, 1],
                 "colorOverLifetime": [[0, [1, 0.95, 0.8, 1]], [0.4, [1, 0.5, 0.2, 0.9]], [1, [0.5, 0.1, 0.3, 0]]],
                 "sizeOverLifetime": [[0, 1], [1, 0.3]]}]},
        ],
    }


def stars():
    return {
        "name": "Stars",
        "comment": "Far behind everything; the fog stops short of them.",
        "position": [-300, 60, 60],
        "euler": [0, -90, 0],
        "components": [
            {"type": "ParticleSystem", "material": "materials/planet_star", "looping": False, "duration": 0.1,
             "emissionRate": 0, "burstCount": 90, "startLifetime": 100000, "startSpeed": 0, "startSize": 1.6,
             "randomness": 0.7, "shape": "Box", "shapeBox": [700, 340, 1], "maxParticles": 90,
             "startColor": [0.9, 0.85, 1, 1]}
        ],
    }


# --- The end panel, in the HUD's panel style.
def rect(pos, size, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5],
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def text(value, size, color, bold=False):
    t = {"type": "Text", "text": value, "fontSize": size, "alignment": "MiddleCenter", "color": color,
         "raycastTarget": False}
    if bold:
        t["fontStyle"] = "Bold"
    return t


TEXTS = {
    "EndPanel/Panel/Title": {
        "English": "The End", "Dutch": "Einde", "German": "Ende", "Spanish": "Fin", "Italian": "Fine",
        "Portuguese": "Fim", "French": "Fin", "Russian": "Конец", "Chinese": "剧终", "Korean": "끝"},
    "EndPanel/Panel/Chapter": {
        "English": "End of chapter one", "Dutch": "Einde van hoofdstuk één", "German": "Ende des ersten Kapitels",
        "Spanish": "Fin del primer capítulo", "Italian": "Fine del primo capitolo",
        "Portuguese": "Fim do primeiro capítulo", "French": "Fin du premier chapitre",
        "Russian": "Конец первой главы", "Chinese": "第一章 完", "Korean": "1장 끝"},
    "EndPanel/Panel/Thanks": {
        "English": "Thank you for playing", "Dutch": "Bedankt voor het spelen", "German": "Danke fürs Spielen",
        "Spanish": "Gracias por jugar", "Italian": "Grazie per aver giocato", "Portuguese": "Obrigado por jogar",
        "French": "Merci d'avoir joué", "Russian": "Спасибо за игру", "Chinese": "感谢游玩",
        "Korean": "플레이해 주셔서 감사합니다"},
    "EndPanel/Panel/Menu/Label": {
        "English": "Main menu", "Dutch": "Hoofdmenu", "German": "Hauptmenü", "Spanish": "Menú principal",
        "Italian": "Menu principale", "Portuguese": "Menu principal", "French": "Menu principal",
        "Russian": "Главное меню", "Chinese": "主菜单", "Korean": "메인 메뉴"},
}

GOLD = [1, 0.82, 0.4, 1]
PALE = [0.96, 0.93, 0.9, 1]


def end_canvas():
    panel = {
        "name": "EndPanel",
        "active": False,
        "comment": "Shown 12.2 s after the throw, over the shattered planet; its one button leads back to the start.",
        "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [
            {"name": "Dim", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [0.02, 0.01, 0.05, 0.35]}]},
            {"name": "Panel", "components": [
                rect((0, 0), (640, 430)),
                {"type": "Image", "color": [0.09, 0.06, 0.14, 0.9], "cornerRadius": 26}],
             "children": [
                {"name": "Title", "components": [rect((0, 120), (600, 100)), text("The End", 72, GOLD, True)]},
                {"name": "Rule", "components": [rect((0, 62), (220, 3)),
                                                {"type": "Image", "color": [1, 0.55, 0.25, 0.8],
                                                 "raycastTarget": False}]},
                {"name": "Chapter", "components": [rect((0, 26), (600, 50)),
                                                   text("End of chapter one", 28, [0.85, 0.7, 0.95, 1])]},
                {"name": "Thanks", "components": [rect((0, -24), (600, 50)),
                                                  text("Thank you for playing", 30, PALE)]},
                {"name": "Menu", "components": [
                    rect((0, -125), (320, 76)),
                    {"type": "Image", "color": [0.72, 0.36, 0.16, 1], "cornerRadius": 14},
                    # Return presses it as soon as the panel shows; Escape or the pad's back button too.
                    {"type": "Button", "defaultFocus": True, "cancel": True,
                     "onClick": [{"target": "/Giant/Head:destroyEarth", "method": "mainMenu"}]}],
                 "children": [{"name": "Label", "components": [rect((0, 0), (320, 76)),
                                                               text("Main menu", 30, PALE, True)]}]},
            ]},
        ],
    }
    return {
        "name": "Canvas",
        "components": [
            {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortOrder": 10},
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "languageController", "Translations": [
                {"text": "./" + path + ":Text", "sentence": s} for path, s in TEXTS.items()]},
        ],
        "children": [panel],
    }


def scene():
    return {
        "version": 1,
        "comment": "The planet (scene 12), generated by scripts/make_planet_scene.py: the giant devil above the "
                   "clouds swings and throws its staff at the planet below, which bursts into a nova and shatters; "
                   "the end panel leads back to the start-up scene.",
        "nodes": [
            {"name": "Environment", "components": [
                {"type": "RenderSettings", "fog": True, "fogMode": "Linear", "fogStartDistance": 30,
                 "fogEndDistance": 650, "fogColor": [0.2, 0.11, 0.25, 1], "ambientLight": [0.22, 0.2, 0.35, 1],
                 "rimColor": [1, 0.72, 0.55, 1]}],
             "children": [
                 {"name": "Starlight", "comment": "the planet's sun, low behind the clouds",
                  "euler": [18, -150, 0],
                  "components": [{"type": "Light", "color": [1, 0.7, 0.6, 1], "intensity": 0.9}]}]},
            {"name": "MainCamera", "tag": "MainCamera", "position": list(CAMERA), "euler": [0, -90, 0],
             "components": [
                 {"type": "Camera", "orthographic": False, "fieldOfView": 55, "nearClipPlane": 1,
                  "farClipPlane": 700, "skyTopColor": [0.01, 0.01, 0.05, 1],
                  "skyBottomColor": [0.36, 0.16, 0.33, 1]},
                 {"type": "AudioListener"}]},
            {"name": "Cutscene", "components": [
                {"type": "PlayableDirector", "playableAsset": "timelines/planet", "playOnAwake": True,
                 "wrapMode": "Hold"},
                {"type": "throwing", "stick": "/Giant/Arm/Hand/Staff", "earth": "/Planet/Impact", "nova": "/Nova",
                 "eart": "/Planet/Intact", "shatterede": "/Planet/Shattered", "gamovr": "/Canvas/EndPanel",
                 "ads": "/Cutscene:AudioSource"},
                {"type": "AudioSource", "clip": "sounds/explosion", "volume": 1}]},
            stars(),
            planet(),
            cloud_bank(),
            giant,
            nova(),
            end_canvas(),
        ],
    }


def timeline():
    cam_pos = [[0, list(CAMERA)], [THROW, r3(add(CAMERA, (-1, 0, 0.6)))], [NOVA + 1.5, [33, -3, 9]],
               [NOVA + 6, [31, -4, 10]]]
    cam_rot = [[0, [0, -90, 0]], [THROW, [0.5, -88.5, 0]], [NOVA + 1.5, [7, -76, 0]], [NOVA + 6, [8, -74, 0]]]
    return {
        "duration": NOVA + 6,
        "tracks": [
            {"type": "signal", "signals": [
                {"time": SWING, "calls": [{"target": "/Cutscene:throwing", "method": "changerot"}]},
                {"time": THROW, "calls": [{"target": "/Cutscene:throwing", "method": "thro"},
                                          {"target": "/Giant/Head:destroyEarth", "method": "startloking"}]}]},
            {"type": "transform", "target": "/MainCamera", "position": cam_pos, "euler": cam_rot},
            # The staff is lost in the flash it makes.
            {"type": "activation", "target": "/Giant/Arm/Hand/Staff", "clips": [[0, NOVA + 0.3]],
             "postPlayback": "Inactive"},
            {"type": "activation", "target": "/Giant/Arm/Hand/Staff/Trail", "clips": [[THROW, NOVA + 0.3]],
             "postPlayback": "Inactive"},
        ],
    }


# --- Writing: short arrays stay on one line, as in the hand-written scenes.
def dump(value, indent=0):
    pad = "  " * indent
    inner = "  " * (indent + 1)
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + len(pad) <= 110 or not isinstance(value, (list, dict)):
        return flat
    if isinstance(value, list):
        items = [dump(v, indent + 1) for v in value]
        if all(len(i) < 40 and "\n" not in i for i in items):
            # Long runs of numbers or points (mesh data, keys) are packed several to a line.
            lines, line = [], ""
            for i in items:
                if line and len(inner) + len(line) + len(i) + 2 > 110:
                    lines.append(line + ",")
                    line = ""
                line = i if not line else line + ", " + i
            lines.append(line)
            return "[\n" + "\n".join(inner + x for x in lines) + "\n" + pad + "]"
        return "[\n" + ",\n".join(inner + i for i in items) + "\n" + pad + "]"
    return "{\n" + ",\n".join(inner + json.dumps(k, ensure_ascii=False) + ": " + dump(v, indent + 1)
                              for k, v in value.items()) + "\n" + pad + "}"


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(value) + "\n")


if __name__ == "__main__":
    write(os.path.join(ROOT, "scenes", "planet.json"), scene())
    write(os.path.join(ROOT, "timelines", "planet.json"), timeline())
