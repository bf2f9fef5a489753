#!/usr/bin/env python3
"""Writes the witch (assets/templates/witch.json, her animation graph assets/controllers/witch.json) and
assets/scenes/level5.json, The Witch's Spire: the climb up the spire's flank (checkpoint 0, one ice vent over
the flat start where a lance costs little, ledges whose risers hold vents, checkpoints 1 and 2, a laser gallery
on the top, checkpoint 3), then the arena at the top: the witch, the reflecting crate, the fire bowls whose flames, smokes and glows
her stages repaint, and the finish behind her, opened by her death. The layout along z is in the constants
below. Run from anywhere, then replay the level's recordings (tests/scenes/make_level5_replays.py, CTest
Level5Replay*) after a change.
"""
import json
import os

from level_parts import box, deco, post_process, quality_nodes, shadowed_light

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")


def write(rel, data):
    with open(os.path.join(ASSETS, rel), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


# ---------------------------------------------------------------------------------------------------------------
# The witch. Her front is her local +x: facing the character she turns (0, 90, 0) or (0, 270, 0), which puts
# +x towards it along the walk and her local +z towards the camera.

def part(shape, pos, scale, mat=0, rot=None):
    p = {"shape": shape, "position": pos, "scale": scale, "material": mat}
    if rot:
        p["rotation"] = rot
    return p


def flat(vertices):
    """A flat outline in the local x-y plane, drawn from both sides (robe, hat, hair)."""
    tris = []
    for i in range(1, len(vertices) - 1):
        tris += [0, i, i + 1]
    return {"vertices": [[x, y, 0] for x, y in vertices], "triangles": tris}


def witch_template():
    robe = {"type": "MeshRenderer", "mesh": "Custom", "material": "materials/witch", "twoSided": True,
            "meshData": flat([(-0.55, 0), (0.5, 0), (0.32, 0.7), (0.2, 1.35), (-0.2, 1.4), (-0.38, 0.8)]),
            "parts": [part("Capsule", [0, 0.95, 0], [0.42, 1.1, 0.42])]}
    head = {"type": "MeshRenderer", "mesh": "Sphere", "size": [0.36, 0.38, 0.34], "material": "materials/witch",
            "materials": ["materials/witch", "materials/eye_glow"],
            "parts": [part("Box", [0.2, -0.04, 0], [0.16, 0.06, 0.06], 0, [0, 0, -25]),
                      part("Sphere", [0.15, 0.04, 0.09], [0.07, 0.05, 0.05], 1),
                      part("Sphere", [0.15, 0.04, -0.09], [0.07, 0.05, 0.05], 1)]}
    hat = {"type": "MeshRenderer", "mesh": "Custom", "material": "materials/witch", "twoSided": True,
           "meshData": flat([(-0.2, 0), (0.22, 0), (0.1, 0.35), (-0.12, 0.62), (-0.38, 0.72), (-0.12, 0.5)]),
           "parts": [part("Cylinder", [0, 0.02, 0], [0.8, 0.05, 0.8])]}
    hair = {"type": "MeshRenderer", "mesh": "Custom", "material": "materials/witch", "twoSided": True,
            "meshData": flat([(-0.15, 0.15), (-0.05, -0.2), (-0.3, -0.55), (-0.42, -0.2)])}
    ball = {"type": "SkinnedMeshRenderer", "mesh": "Sphere", "size": [0.3, 0.3, 0.3],
            "materials": ["materials/witch_ball", "materials/witch_glow"], "castShadows": False}
    node = {
        "name": "Witch", "tag": "Shootable",
        "components": [
            {"type": "Rigidbody", "mass": 2, "drag": 1.5,
             "constraints": ["FreezeRotation", "FreezePositionX"]},
            {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]},
            {"type": "AudioSource", "playOnAwake": False, "volume": 0.9},
            {"type": "Animator", "controller": "controllers/witch"},
            {"type": "witchController", "attack3obj": "./Beam", "attack2from": "./ThrowFrom",
             "attack3from": "./OrbFrom", "stickball": "./Rig/ArmR/Staff/Ball",
             "attack1obj": "templates/witch_orb", "attack2obj": "templates/witch_fireball",
             "attackchange": "sounds/witch_change", "attack1sound": "sounds/witch_cast",
             "attack2sound": "sounds/witch_throw", "attack3sound": "sounds/witch_cast"}],
        "children": [
            {"name": "Rig", "children": [
                {"name": "Body", "components": [robe]},
                {"name": "Head", "position": [0.02, 1.62, 0], "components": [head], "children": [
                    {"name": "Hat", "position": [-0.02, 0.14, 0], "components": [hat]},
                    {"name": "Hair", "components": [hair]},
                    {"name": "EyeLight", "position": [0.3, 0.05, 0.3], "components": [
                        {"type": "Light", "lightType": "Point", "color": [1, 0.8, 0.3, 1], "intensity": 0.8,
                         "range": 2}]}]},
                {"name": "ArmR", "position": [0.12, 1.3, 0.2], "children": [
                    {"name": "Sleeve", "position": [0.2, -0.1, 0], "euler": [0, 0, -30], "components": [
                        {"type": "MeshRenderer", "mesh": "Capsule", "size": [0.14, 0.45, 0.14],
                         "material": "materials/witch"}]},
                    {"name": "Staff", "position": [0.38, -0.25, 0], "components": [
                        {"type": "MeshRenderer", "mesh": "Cylinder", "size": [0.06, 1.9, 0.06],
                         "material": "materials/wood_dark"}],
                     "children": [{"name": "Ball", "position": [0, 1.05, 0], "components": [ball]}]}]}]},
            {"name": "ThrowFrom", "position": [0.8, 0.55, 0], "euler": [90, 90, 0],
             "comment": "the fire ball's up axis points along her front, below the top of a crate"},
            {"name": "Beam", "active": False, "position": [0.5, 0.55, 0],
             "comment": "the stage-1 beam along the floor in front of her; Point's forward runs along her front",
             "components": [
                 {"type": "MeshRenderer", "mesh": "Box", "size": [10, 0.16, 0.16], "center": [5, 0, 0],
                  "material": "materials/witch_beam", "castShadows": False},
                 {"type": "Light", "lightType": "Point", "color": [0.8, 0.3, 1, 1], "intensity": 2, "range": 6},
                 {"type": "attack1witch", "point": "./Point"}],
             "children": [
                 {"name": "Point", "euler": [0, 90, 0]},
                 {"name": "Sparks", "position": [5, 0, 0], "euler": [-90, 0, 0], "components": [
                     {"type": "ParticleSystem", "material": "materials/spark", "startColor": [0.85, 0.4, 1, 1],
                      "emissionRate": 30, "startLifetime": 0.5, "startSpeed": 1.2, "startSize": 0.12,
                      "shape": "Box", "shapeBox": [9.5, 0.2, 0.1], "maxParticles": 20}]}]},
            {"name": "OrbFrom", "position": [0.5, 2.3, 0]},
        ]}
    return {"version": 1, "comment": "The witch: a hunched silhouette in a crooked hat with glowing eyes and a staff "
            "topped by her glowing ball (stickball: its second material glows, in the colours of her stage). Her "
            "front is local +x. Beam is the stage-1 beam (its Point casts the kill ray along her front), ThrowFrom "
            "where her fire balls start (rotation (90, y, 0) in the world, so their up axis points ahead), OrbFrom "
            "where the stage-3 orb waits. The scene sets the arena references (probe, glow frame, light, flames, "
            "smokes, glows, start point, end, death cry) and the stage colours.", "node": node}


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def witch_controller():
    hover = track("Rig", "position", [[0, [0, 0, 0]], [0.8, [0, 0.06, 0]], [1.6, [0, 0, 0]]])
    rest_arm = [[0, [0, 0, 0]]]
    clips = {
        "wait": {"length": 1.6, "loop": True, "tracks": [hover, track("Rig/ArmR", "euler", rest_arm),
                                                           track("Rig", "euler", [[0, [0, 0, 6]]])]},
        "idle": {"length": 1.6, "loop": True, "tracks": [hover, track("Rig/ArmR", "euler", rest_arm),
                                                           track("Rig", "euler", [[0, [0, 0, 0]]])]},
        "beam": {"length": 0.9, "loop": False, "events": [{"time": 0.3, "method": "attack3"}], "tracks": [
            track("Rig/ArmR", "euler", [[0, [0, 0, 0]], [0.3, [0, 0, -55]], [0.9, [0, 0, -50]]]),
            track("Rig", "euler", [[0, [0, 0, 0]], [0.3, [0, 0, -8]]])]},
        "throw": {"length": 1.1, "loop": True, "events": [{"time": 0.45, "method": "attack2"}], "tracks": [
            track("Rig/ArmR", "euler", [[0, [0, 0, 40]], [0.4, [0, 0, -70]], [0.7, [0, 0, -20]], [1.1, [0, 0, 40]]])]},
        "orb": {"length": 4.2, "loop": True,
                "events": [{"time": 0.3, "method": "attack1"}, {"time": 1.3, "method": "attack1release"}],
                "tracks": [track("Rig/ArmR", "euler", [[0, [0, 0, 0]], [0.3, [0, 0, 60]], [1.2, [0, 0, 70]],
                                                       [1.4, [0, 0, -40]], [2, [0, 0, 0]]]), hover]},
        "change": {"length": 1.6, "loop": False, "events": [{"time": 0.8, "method": "statechange"}], "tracks": [
            track("Rig", "euler", [[0, [0, 0, 0]], [0.4, [0, 0, 12]], [0.8, [0, 0, -6]], [1.6, [0, 0, 0]]]),
            track("Rig/ArmR", "euler", [[0, [0, 0, 0]], [0.7, [0, 0, 80]], [1.0, [0, 0, 80]], [1.6, [0, 0, 0]]]),
            track("Rig", "position", [[0, [0, 0, 0]], [0.8, [0, 0.5, 0]], [1.6, [0, 0, 0]]])]},
    }
    st = lambda name, clip, transitions: {"name": name, "clip": clip, "transitions": transitions}
    c = lambda *conds: [list(x) for x in conds]
    # A change asked for while one plays (a second fire ball reaching her) plays the change once more, with
    # its repaint; the two change states hand over to each other for that.
    change = lambda name, other: st(name, "change", [
        {"to": other, "conditions": c(("changestate", "If")), "hasExitTime": True, "exitTime": 1},
        {"to": "Stage2", "conditions": c(("changestate", "IfNot"), ("stage", "Equals", 2)),
         "hasExitTime": True, "exitTime": 1},
        {"to": "Stage3", "conditions": c(("changestate", "IfNot"), ("stage", "Greater", 2)),
         "hasExitTime": True, "exitTime": 1}])
    states = [
        st("Waiting", "wait", [{"to": "Stage1", "conditions": c(("active", "If"))}]),
        st("Stage1", "idle", [{"to": "Beam", "conditions": c(("attack", "If"), ("stage", "Less", 2))}]),
        st("Beam", "beam", [{"to": "Stage1", "conditions": c(("attack", "IfNot"))}]),
        change("Change", "ChangeAgain"),
        change("ChangeAgain", "Change"),
        st("Stage2", "idle", [{"to": "Throw", "conditions": c(("attack", "If"))}]),
        st("Throw", "throw", [{"to": "Stage2", "conditions": c(("attack", "IfNot"))}]),
        st("Stage3", "idle", [{"to": "Orb", "conditions": c(("attack", "If"))}]),
        # Nothing lowers "attack" in stage 3: the orb clip repeats while it holds, one orb a pass.
        st("Orb", "orb", []),
    ]
    return {"comment": "The witch's animation graph. Waiting hovers until \"active\"; stage 1 raises the beam while "
            "\"attack\" holds (its event switches the beam on); \"changestate\" plays the change from any state, "
            "whose event repaints the arena, and ends in the stage's idle; stage 2 throws a fire ball each pass "
            "while \"attack\" holds; stage 3 makes, holds and releases an orb each pass once attacking.",
            "parameters": [{"name": "active", "type": "bool"}, {"name": "stage", "type": "int", "default": 1},
                           {"name": "attack", "type": "bool"}, {"name": "changestate", "type": "bool"}],
            "clips": clips, "defaultState": "Waiting", "states": states,
            "anyState": [{"to": "Change", "conditions": c(("changestate", "If"))}]}

# ---------------------------------------------------------------------------------------------------------------
# The level. The climb runs along z from the west wall to the arena's floor on the spire's top.

VENT1_Z = 14.3  # the first vent's lances fly over the flat start: only a jump meets them, and it costs little
# The ledges of the climb (where each begins, its height); the last is the spire's top, where the arena stands.
LEDGES = [(17, 1.2), (23, 2.4), (33, 3.6), (40, 4.8), (47, 6.0)]
TOP_Y = LEDGES[-1][1]
VENT_LEDGES = [1, 2, 4]  # the vents in these ledges' risers throw their lances over the jump up onto them
LANCE_Y = 3.2  # lances fly this high over the floor they cross: clear of a walk, in the way of a jump
# The laser gallery's ceiling turrets on the top. They burst together every 2 s: between two scorch marks the
# floor is safe, and a walk from one gap to the next fits between bursts.
GUNS_Z = [55, 62, 69, 76]
ARENA_Z = 84  # the arena's threshold (the last checkpoint)
ACTIV_Z = 88
CRATE_Z = 96  # the reflecting crate, between the character and the witch
WITCH_Z = 104
START_Z = 102  # how far she advances in stage 2
FINISH_Z = 125
EAST_Z = 131
BOWLS_Z = [90, 98, 108, 116]  # the fire bowls whose flames, smokes and glows her stages repaint


def gradient(*keys):
    return [[t, list(c)] for t, c in keys]


def geometry():
    floor = lambda name, z0, z1, y: box(name, [0, y - 10, (z0 + z1) / 2], [2, 20, z1 - z0], "materials/spire_stone",
                                        "materials/spire_rim", tag="HardGround")
    return [
        box("WestWall", [0, 10, -19], [4, 40, 38], "materials/spire_stone", tag="HardGround"),
        floor("Ground", -1, LEDGES[0][0], 0),
    ] + [floor("Ledge%d" % i, z, (LEDGES + [(ARENA_Z, 0)])[i + 1][0], y) for i, (z, y) in enumerate(LEDGES)] + [
        box("ArenaFloor", [0, TOP_Y - 10, (ARENA_Z + EAST_Z) / 2], [2, 20, EAST_Z - ARENA_Z], "materials/spire_glass",
            "materials/spire_rim", tag="HardGround"),
        box("EastWall", [0, 10, EAST_Z + 19], [4, 40, 38], "materials/spire_stone", tag="HardGround"),
        # The first vent hangs from a lintel over the walk; the others sit in the risers of the ledges ahead.
        deco("Lintel", [0, LANCE_Y + 2.3, VENT1_Z + 0.3], [1.6, 4, 1], "materials/spire_stone"),
        deco("Gallery", [0, TOP_Y + 4.9, (GUNS_Z[0] + GUNS_Z[-1]) / 2], [2, 0.6, GUNS_Z[-1] - GUNS_Z[0] + 6],
             "materials/spire_stone"),
    ]


def bowl(i, z):
    """A fire bowl: flame, smoke and glow particles, and the glowing coal mesh (a flame light)."""
    y = TOP_Y
    return {"name": "Bowl%d" % i, "position": [-2.4, y, z], "children": [
        deco("Stand", [0, 0.7, 0], [0.25, 1.4, 0.25], "materials/spire_stone", mesh="Cylinder"),
        deco("Dish", [0, 1.45, 0], [0.9, 0.2, 0.9], "materials/metal", mesh="Cylinder"),
        {"name": "Coals", "position": [0, 1.58, 0], "components": [
            {"type": "MeshRenderer", "mesh": "Sphere", "size": [0.7, 0.18, 0.7], "material": "materials/spire_coals",
             "castShadows": False}]},
        {"name": "Flame", "position": [0, 1.6, 0], "euler": [-90, 0, 0], "components": [
            {"type": "ParticleSystem", "material": "materials/spire_flame", "emissionRate": 24, "startLifetime": 0.7,
             "startSpeed": 1.3, "startSize": 0.4, "randomness": 0.5, "gravityModifier": -0.2, "shape": "Cone",
             "shapeAngle": 12, "shapeRadius": 0.2, "maxParticles": 20, "startColor": [1, 0.75, 0.4, 1],
             "colorOverLifetime": gradient((0, (1, 1, 1, 1)), (0.6, (1, 0.6, 0.4, 0.7)), (1, (0.4, 0.1, 0, 0)))}]},
        {"name": "Smoke", "position": [0, 2.3, 0], "euler": [-90, 0, 0], "components": [
            {"type": "ParticleSystem", "material": "materials/smoke", "emissionRate": 3, "startLifetime": 2.5,
             "startSpeed": 0.6, "startSize": 0.7, "randomness": 0.5, "gravityModifier": -0.02, "shape": "Cone",
             "shapeAngle": 8, "shapeRadius": 0.2, "maxParticles": 8,
             "colorOverLifetime": gradient((0, (0.45, 0.4, 0.55, 0)), (0.3, (0.45, 0.4, 0.55, 0.45)),
                                           (1, (0.3, 0.3, 0.4, 0)))}]},
        {"name": "Glow", "position": [0, 1.9, 0], "components": [
            {"type": "ParticleSystem", "material": "materials/glow", "emissionRate": 3, "startLifetime": 1.4,
             "startSpeed": 0.05, "startSize": 1.4, "randomness": 0.3, "shape": "Point", "maxParticles": 4,
             "colorOverLifetime": gradient((0, (0.9, 0.4, 0.9, 0)), (0.5, (0.9, 0.4, 0.9, 0.5)),
                                           (1, (0.9, 0.4, 0.9, 0)))}]},
        {"name": "Light", "position": [1.5, 2, 0], "components": [
            {"type": "Light", "lightType": "Point", "color": [1, 0.55, 0.3, 1], "intensity": 1.4, "range": 6}]}]}


def floor_y(z):
    """The height of the walk at z: the ground, a ledge of the climb or the spire's top."""
    y = 0
    for start, height in LEDGES:
        if z >= start:
            y = height
    return y


def backdrop():
    """The spire's inner wall, pierced by tall windows that follow the climb, so the dusk sky, the moon and the far
    towers show through; buttresses between them."""
    b = []
    wall_x, bottom, top = -5, -6, 22
    for i, z0 in enumerate(range(-10, EAST_Z + 10, 9)):
        pier, window = 5.5, 3.5
        b.append(deco("WallPier%d" % i, [wall_x, (bottom + top) / 2, z0 + pier / 2], [0.5, top - bottom, pier],
                      "materials/spire_stone_far", rim=False))
        zc = z0 + pier + window / 2
        y0 = floor_y(z0 + pier) + 2.2
        y1 = y0 + 7
        b.append(deco("WallBelow%d" % i, [wall_x, (bottom + y0) / 2, zc], [0.5, y0 - bottom, window],
                      "materials/spire_stone_far", rim=False))
        b.append(deco("WallAbove%d" % i, [wall_x, (y1 + top) / 2, zc], [0.5, top - y1, window],
                      "materials/spire_stone_far", rim=False))
        # A pointed arch closing the window's top, and a sill the rim light catches.
        b.append({"name": "Arch%d" % i, "position": [wall_x + 0.3, y1, zc], "components": [
            {"type": "MeshRenderer", "mesh": "Custom", "material": "materials/spire_stone_far", "rim": False,
             "castShadows": False, "twoSided": True,
             "meshData": {"vertices": [[0, 0, -window / 2], [0, -1.6, -window / 2], [0, 0, 0],
                                       [0, 0, window / 2], [0, -1.6, window / 2]],
                          "triangles": [0, 1, 2, 2, 4, 3]}}]})
        b.append(deco("Sill%d" % i, [wall_x + 0.35, y0, zc], [0.3, 0.25, window + 0.4], "materials/spire_stone"))
    for i, z in enumerate(range(2, EAST_Z, 7)):
        h = 6 + (i % 3) * 1.5
        b.append(deco("Buttress%d" % i, [-4.2, h / 2 - 1, z], [1, h, 1.1], "materials/spire_stone"))
    for i, (z, h) in enumerate([(-6, 14), (20, 18), (48, 22), (70, 26), (95, 20), (118, 16), (140, 18)]):
        b.append(deco("FarTower%d" % i, [-26, h / 2 - 4, z], [3, h, 3.5], "materials/spire_stone_far", rim=False))
        b.append({"name": "FarRoof%d" % i, "position": [-26, h - 4, z], "components": [
            {"type": "MeshRenderer", "mesh": "Custom", "material": "materials/spire_stone_far", "rim": False,
             "castShadows": False, "twoSided": True,
             "meshData": {"vertices": [[0, 0, -2.2], [0, 0, 2.2], [0, 3.5, 0]], "triangles": [0, 1, 2]}}]})
    return b


def glow_frame():
    clip = {"name": "pulse", "length": 1.2, "tracks": [
        {"path": "", "property": "scale", "keys": [[0, [1.06, 1.06, 1]], [0.3, [1, 1, 1]], [0.7, [1.03, 1.03, 1]],
                                                    [1.2, [1, 1, 1]]]}]}
    return {"name": "FrameCanvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortOrder": 5},
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [{"name": "GlowFrame", "active": False,
                      "comment": "glowframe: the witch's stage glows round the screen's edge",
                      "components": [
                          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                          {"type": "RawImage", "texture": "textures/glowframe.png", "color": [1, 0.45, 0.1, 0.75],
                           "raycastTarget": False},
                          {"type": "Animation", "playAutomatically": False, "clip": clip}]}]}


def witch():
    bowls = ["/Arena/Bowl%d" % i for i in range(len(BOWLS_Z))]
    wc = {"type": "witchController", "disrefprobe": "/Arena/Probe", "glowframe": "/FrameCanvas/GlowFrame",
          "end": "/Finish", "flames": [b + "/Flame" for b in bowls], "flamelights": [b + "/Coals" for b in bowls],
          "smokes": [b + "/Smoke" for b in bowls], "glows": [b + "/Glow" for b in bowls],
          "startpoint": "/Arena/StartPoint", "deathaudio": "/Arena/DeathCry:AudioSource",
          "DLight": "/Environment/SpireLight:Light", "s2probe": "materials/probe_stage2",
          "s3probe": "materials/probe_stage3",
          "smokecolor": gradient((0, (0.6, 0.2, 0.1, 0)), (0.3, (0.6, 0.25, 0.1, 0.5)), (1, (0.3, 0.1, 0.05, 0))),
          "glowcolor": gradient((0, (1, 0.4, 0.1, 0)), (0.5, (1, 0.4, 0.1, 0.6)), (1, (1, 0.3, 0.1, 0))),
          "smokecolors3": gradient((0, (0.15, 0.2, 0.6, 0)), (0.3, (0.2, 0.25, 0.7, 0.5)), (1, (0.1, 0.1, 0.3, 0))),
          "glowcolors3": gradient((0, (0.9, 0.05, 0.1, 0)), (0.5, (1, 0.05, 0.1, 0.7)), (1, (0.8, 0, 0.1, 0))),
          "s1lightcolor": [1, 0.45, 0.3, 1], "s1ballcolor": [2.2, 0.6, 0.05, 1], "s1flamecolor": [1, 0.35, 0.05, 1],
          "s1flightcol": [1, 0.45, 0.1, 1], "s3lightcolor": [0.85, 0.25, 0.35, 1], "s3ballcolor": [2.4, 0.05, 0.1, 1],
          "s3flamecolor": [0.3, 0.45, 1.4, 1], "s3flightcolor": [0.4, 0.55, 1, 1]}
    return {"name": "Witch", "template": "templates/witch", "position": [0, TOP_Y, WITCH_Z], "euler": [0, 90, 0],
            "components": [wc]}


def scene():
    nodes = [
        {"name": "Environment", "components": [{
            "type": "RenderSettings", "fog": True, "fogMode": "Linear", "fogStartDistance": 16,
            "fogEndDistance": 70, "fogColor": [0.2, 0.14, 0.26, 1], "ambientLight": [0.26, 0.22, 0.36, 1],
            "rimColor": [0.85, 0.7, 0.95, 1], "customReflection": "materials/probe_dusk"}],
         "children": [{"name": "SpireLight", "euler": [30, -115, 0],
                       "components": [{"type": "Light", "color": [0.7, 0.6, 0.9, 1], "intensity": 0.75}]}]},
        {"name": "MainCamera", "template": "templates/maincamera", "position": [26, 1.6, 1],
         "comment": "its first child plays the music, which fades out through shutup when the witch dies",
         "components": [
             {"type": "CameraControl", "CameraOffset": [26, 1.8, 2]},
             {"type": "Camera", "skyTopColor": [0.05, 0.03, 0.12, 1], "skyBottomColor": [0.42, 0.2, 0.3, 1]}],
         "children": [{"name": "Music", "components": [
             {"type": "AudioSource", "clip": "sounds/music_boss", "loop": True, "playOnAwake": True, "volume": 0.55},
             {"type": "shutup", "time": 3}]},
             {"name": "Moon", "comment": "rides with the camera, so it hangs in the same place in the sky, seen through the windows",
              "position": [3, 2.4, 40], "components": [
                 {"type": "MeshRenderer", "mesh": "Sphere", "size": [1.0, 1.0, 1.0], "material": "materials/moon",
                  "castShadows": False, "rim": False}],
              "children": [{"name": "Halo", "comment": "one still, soft particle that lives as long as the level",
                            "components": [{"type": "ParticleSystem", "material": "materials/moon_halo",
                                            "looping": False, "startLifetime": 1000000, "startSpeed": 0,
                                            "startSize": 2.4, "startColor": [1, 1, 1, 0.3], "randomness": 0,
                                            "emissionRate": 0, "burstCount": 1, "maxParticles": 1,
                                            "shape": "Point"}]}]}]},
        {"name": "Player", "template": "templates/player", "position": [0, 0, 1], "components": [{
            "type": "PlayerController", "chkpoints": ["/Checkpoints/CP%d" % i for i in range(4)],
            "control": "/HUD:controlsSetup", "fixedJoystick": "/HUD/Controls/Joystick:FixedJoystick",
            "camerablood": "/HUD/LensBlood"}]},
        {"name": "HUD", "template": "templates/hud", "position": [0, 0, 0], "overrides": {
            "Controls/JumpButton": {"components": [
                {"type": "Button", "onClick": [{"target": "/Player:PlayerController", "method": "jump"}]}]},
            "Controls/ActionButton": {"components": [
                {"type": "Button", "onClick": [{"target": "/Player:PlayerController", "method": "pushpull"}]}]}}},
        glow_frame(),
        {"name": "Geometry", "children": geometry()},
        {"name": "Checkpoints", "children": [
            {"name": "CP%d" % i, "template": "templates/checkpoint", "position": p,
             "components": [{"type": "checkPoint", "index": i}]}
            for i, p in enumerate([[0, 0, 3], [0, LEDGES[1][1], LEDGES[1][0] + 2], [0, LEDGES[3][1], LEDGES[3][0] + 3],
                                   [0, TOP_Y, ARENA_Z]])]},
        {"name": "Hazards", "children": [
            {"name": "Vent%d" % i, "template": "templates/icelance_emitter", "position": [0.2, y + LANCE_Y, z - 0.2],
             "euler": [0, 90, 0]}
            for i, (y, z) in enumerate([(0, VENT1_Z)] + [(LEDGES[k - 1][1], LEDGES[k][0]) for k in VENT_LEDGES])] + [
            {"name": "Gun%d" % i, "template": "templates/laser_gun", "position": [0, TOP_Y + 4.5, z],
             "euler": [0, 0, -90], "components": [{"type": "lazergun", "timegap": 2, "startafter": 0}]}
            for i, z in enumerate(GUNS_Z)]},
        {"name": "Finish", "template": "templates/finish", "position": [0, TOP_Y, FINISH_Z], "active": False,
         "comment": "end: the witch's death opens the way out"},
        {"name": "Arena", "children": [
            {"name": "Probe", "comment": "disrefprobe: the arena's dusk reflections until her first change",
             "components": [{"type": "ReflectionProbe", "cubemap": "materials/probe_dusk"}]},
            {"name": "Activ", "position": [0, TOP_Y + 1, ACTIV_Z], "layer": "Ignore Raycast",
             "comment": "the fight begins as the character steps onto the arena; stage 2 follows 20 s later",
             "components": [
                 {"type": "BoxCollider", "size": [2, 2, 1], "isTrigger": True},
                 {"type": "TriggerEvent", "once": True, "onEnter": [
                     {"target": "/Witch:witchController", "method": "activ"},
                     {"target": "/Arena/StageTimer", "method": "setActive", "arg": True}]}]},
            {"name": "StageTimer", "active": False, "components": [
                {"type": "loopEvent", "timegap": 20, "Event": [[{"target": "/Witch:witchController",
                                                               "method": "changeattack"}]]}]},
            {"name": "StartPoint", "position": [0, TOP_Y, START_Z]},
            {"name": "DeathCry", "position": [0, TOP_Y + 1.5, WITCH_Z], "components": [
                {"type": "AudioSource", "clip": "sounds/witch_death", "playOnAwake": False}]},
            {"name": "Crate", "template": "templates/reflect_crate", "position": [0, TOP_Y, CRATE_Z],
             "components": [{"type": "reshoot", "witch": "/Witch"}]},
        ] + [bowl(i, z) for i, z in enumerate(BOWLS_Z)]},
        witch(),
        {"name": "Backdrop", "children": backdrop()},
        post_process(1.4, 0.5, 26, 12, 6),
        {"name": "HighQuality", "comment": "costly: drifting cloud below the spire and a light that casts shadows",
         "children": [shadowed_light("SpireLightShadowed", [30, -115, 0], [0.7, 0.6, 0.9, 1], 0.75)] + [
             {"name": "Cloud%d" % i, "position": [-3, -0.5, z], "euler": [-90, 0, 0], "components": [
                 {"type": "ParticleSystem", "material": "materials/smoke", "emissionRate": 0.6, "startLifetime": 8,
                  "startSpeed": 0.1, "startSize": 3, "randomness": 0.5, "gravityModifier": -0.003, "shape": "Box",
                  "shapeBox": [3, 20, 0.4], "maxParticles": 7, "randomSeed": 60 + i,
                  "colorOverLifetime": gradient((0, (0.55, 0.45, 0.65, 0)), (0.3, (0.55, 0.45, 0.65, 0.35)),
                                                (1, (0.55, 0.45, 0.65, 0)))}]}
             for i, z in enumerate([10, 45, 80])]},
        {"name": "LowQuality", "comment": "the cheap stand-in: one still band of cloud", "children": [
            deco("FlatCloud", [-2.8, 0.6, EAST_Z / 2], [0.2, 1.4, EAST_Z + 20], "materials/smoke", rim=False)]},
    ] + quality_nodes("/Environment/SpireLight")
    return {"version": 1, "comment": "Level 5, The Witch's Spire: " + __doc__.split(":", 1)[1].split(". The layout")[0].strip()
            + ". The witch is beaten from behind the reflecting crate: her beam cannot pass it, her fire balls bounce "
            "off it back into her, and her orb, caught by it, returns to her and bursts.", "nodes": nodes}


def png(path, w, h, pixel):
    """A small RGBA PNG written without any imaging library."""
    import struct
    import zlib
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def frame_pixel(x, y, w=128, h=72):
    """White, opaque at the screen's edge and fading out a fifth of the way in: the glow frame's texture."""
    d = min(x, w - 1 - x, (y) * w / h, (h - 1 - y) * w / h) / (w * 0.12)
    a = max(0.0, 1 - d) ** 2
    return (255, 255, 255, int(255 * a))


if __name__ == "__main__":
    write("templates/witch.json", witch_template())
    write("controllers/witch.json", witch_controller())
    write("scenes/level5.json", scene())
    png(os.path.join(ASSETS, "textures", "glowframe.png"), 128, 72, frame_pixel)
