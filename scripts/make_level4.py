#!/usr/bin/env python3
"""Writes assets/scenes/level4.json, The Crypt: the way in along a raised gallery (checkpoint 0, a spike grate to
jump, checkpoint 1), the drop into the burial hall, a stone coffin under the cannon's shelf, a crate to hide
behind, the cannon's pressure plate, checkpoint 2, the spike grate the zombie boss is lured onto, the
sleeping boss with a crate in its path, and the way out (the finish). The layout along z is in the constants
below; the templates hold the pieces. Run from anywhere, then replay the level's recordings
(tests/scenes/make_level4_replays.py, CTest Level4Replay*) after a change.
"""
import json
import os

from level_parts import box, deco, post_process, quality_nodes, shadowed_light

GALLERY_Y = 3  # the way in runs along a raised gallery; the hall floor is at 0
DROP_Z = 38  # where the gallery ends above the hall
COFFIN_Z = 48
CRATE_Z = 56
PLATE_Z = 59.5
CANNON_Z = 50  # on a shelf of the back wall above the coffin, in view of the plate
TRAP_Z = 66
BOSS_CRATE_Z = 69.5
BOSS_Z = 72.5
FINISH_Z = 86
EAST_Z = 90


def torch(name, pos):
    return {"name": name, "position": pos, "children": [
        deco("Bracket", [0, -0.25, 0], [0.2, 0.5, 0.2], "materials/metal"),
        {"name": "Flame", "position": [0, 0.05, 0], "euler": [-90, 0, 0], "components": [
            {"type": "ParticleSystem", "material": "materials/fire", "emissionRate": 18, "startLifetime": 0.5,
             "startSpeed": 0.9, "startSize": 0.3, "randomness": 0.5, "gravityModifier": -0.2, "shape": "Cone",
             "shapeAngle": 10, "shapeRadius": 0.08, "maxParticles": 12,
             "colorOverLifetime": [[0, [1, 0.8, 0.35, 1]], [0.6, [1, 0.35, 0.05, 0.7]], [1, [0.3, 0.05, 0, 0]]]}]},
        {"name": "Light", "position": [1.2, 0.3, 0], "components": [
            {"type": "Light", "lightType": "Point", "color": [1, 0.6, 0.3, 1], "intensity": 1.6, "range": 7}]}]}


def geometry():
    g = [
        bound("WestWall", [0, 10, -21], [4, 40, 38]),
        ledge("WestPassage", [0, GALLERY_Y - 10, -21], [2, 20, 38]),
        box("Gallery", [0, GALLERY_Y - 10, (DROP_Z - 2) / 2], [2, 20, DROP_Z + 2], "materials/stone",
            "materials/ground_top", tag="HardGround"),
        box("HallFloor", [0, -10, (DROP_Z + EAST_Z) / 2], [2, 20, EAST_Z - DROP_Z], "materials/stone",
            "materials/ground_top", tag="HardGround"),
        bound("EastWall", [0, 10, EAST_Z + 19], [4, 40, 38]),
        ledge("EastPassage", [0, -10, EAST_Z + 19], [2, 20, 38]),
        box("Vault", [0, 20, (EAST_Z - 2) / 2], [4, 22, EAST_Z + 82], "materials/stone_far"),
        deco("CannonShelf", [-0.8, GALLERY_Y - 0.2, CANNON_Z - 0.2], [2.4, 0.4, 3], "materials/stone"),
        deco("ShelfColumn", [-1.7, (GALLERY_Y - 0.4) / 2, CANNON_Z - 0.2], [0.6, GALLERY_Y - 0.4, 0.7], "materials/stone"),
        box("Coffin", [0, 0.65, COFFIN_Z], [1.2, 1.3, 2.4], "materials/stone", tag="HardGround"),
    ]
    # Past both ends the passage goes on, blocked by a fall of stones where the unseen boundary stands.
    for side, face, floor, lean in (("West", -2, GALLERY_Y, 1), ("East", EAST_Z, 0, -1)):
        for i, (dz, y, w, h, tilt) in enumerate([(0.6, 0.5, 1.6, 1.0, 12), (1.8, 0.45, 1.4, 0.9, -8),
                                                 (1.0, 1.3, 1.3, 0.8, 25), (2.9, 0.6, 1.9, 1.2, 5),
                                                 (2.2, 1.7, 1.2, 0.9, -18), (3.6, 1.9, 1.5, 1.1, 10),
                                                 (1.4, 2.3, 1.0, 0.7, 35), (3.0, 3.0, 1.6, 1.0, -12),
                                                 (4.4, 3.6, 1.4, 1.2, 20), (3.8, 4.6, 1.8, 1.0, -6)]):
            stone = deco("%sRubble%d" % (side, i), [0, floor + y, face - lean * dz], [1.8, h, w], "materials/stone")
            stone["euler"] = [tilt, 0, 0]
            g.append(stone)
    return g


def bound(name, pos, size):
    """An unseen wall at the level's end: the scenery beyond it goes on."""
    return {"name": name, "position": pos, "tag": "HardGround", "components": [{"type": "BoxCollider", "size": size}]}


def ledge(name, pos, size):
    """Floor drawn past the level's end, with the lighter rim on its upper face, and nothing to stand on."""
    n = box(name, pos, size, "materials/stone", "materials/ground_top")
    n["components"] = [c for c in n["components"] if c["type"] != "BoxCollider"]
    return n


def backdrop():
    """The hall's back wall with its arches and torches, chains from the vault, bones and urns on the floor."""
    b = [deco("BackWall", [-5, 4, 49], [0.5, 16, 184], "materials/stone_far", rim=False),
         deco("GalleryFront", [1.2, GALLERY_Y - 4, 18], [0.2, 8, 40], "materials/stone")]
    for i, z in enumerate(range(-34, EAST_Z + 33, 8)):
        b.append(deco("Pillar%d" % i, [-4.2, 3.5, z], [1, 11, 1.2], "materials/stone"))
        b.append(deco("Arch%d" % i, [-4.3, 7.6, z + 4], [0.8, 0.7, 7], "materials/stone"))
    for i, z in enumerate([6, 22, 46, 62, 86]):
        y = GALLERY_Y + 2.2 if z < DROP_Z else 2.6
        b.append(torch("Torch%d" % i, [-3.6, y, z]))
    for i, (z, length) in enumerate([(14, 2.5), (44, 3.5), (58, 2), (68, 4), (91, 3)]):
        b.append(deco("Chain%d" % i, [-1.5, 9 - length / 2, z], [0.06, length, 0.06], "materials/metal"))
    for i, z in enumerate([9, 27, 52, 66, 90]):
        y = GALLERY_Y if z < DROP_Z else 0
        b.append(deco("Bones%d" % i, [-1.2, y + 0.08, z], [0.5, 0.16, 0.9], "materials/level_bone", mesh="Capsule")
                 | {"euler": [0, 30 * i, 90]})
        b.append(deco("Urn%d" % i, [-2.2, y + 0.35, z + 1.5], [0.5, 0.7, 0.5], "materials/wood_dark",
                      mesh="Cylinder"))
    return b


def scene():
    nodes = [
        {"name": "Environment", "components": [{
            "type": "RenderSettings", "fog": True, "fogMode": "Linear", "fogStartDistance": 14,
            "fogEndDistance": 60, "fogColor": [0.16, 0.14, 0.22, 1], "ambientLight": [0.24, 0.24, 0.34, 1],
            "rimColor": [0.65, 0.8, 0.75, 1]}],
         "children": [{"name": "CryptLight", "euler": [35, -120, 0],
                       "components": [{"type": "Light", "color": [0.6, 0.7, 0.85, 1], "intensity": 0.7}]}]},
        {"name": "MainCamera", "template": "templates/maincamera", "position": [30, GALLERY_Y + 1.6, 1],
         "comment": "looks a little further ahead than elsewhere, so the sleeping boss shows before the character is in its reach; its audio source is the level's music, which the boss takes over while it fights",
         "components": [
             {"type": "CameraControl", "CameraOffset": [30, 1.6, 2.5]},
             {"type": "Camera", "skyTopColor": [0.03, 0.03, 0.08, 1], "skyBottomColor": [0.25, 0.16, 0.22, 1]},
             {"type": "AudioSource", "clip": "sounds/music_level", "loop": True, "playOnAwake": True,
              "volume": 0.6}]},
        {"name": "Player", "template": "templates/player", "position": [0, GALLERY_Y, 1], "components": [{
            "type": "PlayerController", "chkpoints": ["/Checkpoints/CP0", "/Checkpoints/CP1", "/Checkpoints/CP2"],
            "control": "/HUD:controlsSetup", "fixedJoystick": "/HUD/Controls/Joystick:FixedJoystick",
            "camerablood": "/HUD/LensBlood"}]},
        {"name": "HUD", "template": "templates/hud", "position": [0, 0, 0], "overrides": {
            "Controls/JumpButton": {"components": [
                {"type": "Button", "onClick": [{"target": "/Player:PlayerController", "method": "jump"}]}]},
            "Controls/ActionButton": {"components": [
                {"type": "Button", "onClick": [{"target": "/Player:PlayerController", "method": "pushpull"}]}]}}},
        {"name": "Geometry", "children": geometry()},
        {"name": "Checkpoints", "children": [
            {"name": "CP%d" % i, "template": "templates/checkpoint", "position": p,
             "components": [{"type": "checkPoint", "index": i}]}
            for i, p in enumerate([[0, GALLERY_Y, 3], [0, GALLERY_Y, 32], [0, 0, 62]])]},
        {"name": "Hazards", "children": [
            {"name": "FirstGrate", "template": "templates/boss_spiketrap", "position": [0, GALLERY_Y, 14]},
            {"name": "BossGrate", "template": "templates/boss_spiketrap", "position": [0, 0, TRAP_Z]},
            {"name": "Finish", "template": "templates/finish", "position": [0, 0, FINISH_Z]}]},
        {"name": "Props", "children": [
            {"name": "Crate", "template": "templates/crate", "position": [0, 0, CRATE_Z]},
            {"name": "BossCrate", "template": "templates/crate_breakable_by_boss", "position": [0, 0, BOSS_CRATE_Z]}]},
        {"name": "Cannon", "template": "templates/cannon", "position": [0, GALLERY_Y, CANNON_Z],
         "overrides": {"Plate": {"position": [0, -GALLERY_Y, PLATE_Z - CANNON_Z]}}},
        {"name": "Boss", "template": "templates/zombieboss", "position": [0, 0, BOSS_Z], "euler": [0, 180, 0],
         "components": [{"type": "zombieBoss", "pb": "/BossDeath:PlayableDirector"}]},
        {"name": "BossDeath", "position": [0, 0, TRAP_Z + 2],
         "comment": "the death cutscene; the boss enables it when it has fallen, and its last signal clears the fight away",
         "components": [{"type": "PlayableDirector", "enabled": False, "playableAsset": "timelines/boss_death"}],
         "children": [{"name": "Soul", "active": False, "position": [0, 0.5, 0], "euler": [-90, 0, 0], "components": [
             {"type": "ParticleSystem", "material": "materials/boss_beam", "startColor": [0.55, 1, 0.4, 0.8],
              "emissionRate": 25, "startLifetime": 2.5, "startSpeed": 1.2, "startSize": 0.2, "randomness": 0.6,
              "gravityModifier": -0.05, "shape": "Box", "shapeBox": [1, 3, 0.4], "maxParticles": 70},
             {"type": "Light", "lightType": "Point", "color": [0.5, 1, 0.35, 1], "intensity": 2, "range": 8}]}]},
        {"name": "Backdrop", "children": backdrop()},
        post_process(1.3, 0.55, 30, 10, 4),
        {"name": "HighQuality", "comment": "drifting grave mist in three bands (near, middle, far) and a light that casts shadows",
         "children": [shadowed_light("CryptLightShadowed", [35, -120, 0], [0.6, 0.7, 0.85, 1], 0.7)] + [
             {"name": "Mist%d" % i, "position": [x, y, EAST_Z / 2], "components": [
                 {"type": "MistBand", "length": EAST_Z + 60, "height": h, "waveLength": wl, "waveHeight": wh,
                  "drift": drift, "color": [0.5, 0.62, 0.56, a]}]}
             for i, (x, y, h, wl, wh, drift, a) in enumerate([
                 (-2.5, -0.1, 1.2, 6, 0.45, 0.3, 0.34),
                 (-7, 0.4, 1.8, 10, 0.6, -0.18, 0.3),
                 (-14, 1.2, 2.5, 15, 0.8, 0.1, 0.26)])]},
        {"name": "LowQuality", "comment": "the cheap stand-in: one still band of mist along the floor", "children": [
            deco("FlatMist", [-2.6, 0.8, 50], [0.2, 1.6, 104], "materials/smoke", rim=False)]},
    ] + quality_nodes("/Environment/CryptLight")
    return {"version": 1, "comment": "Level 4, The Crypt: " + __doc__.split(":", 1)[1].split(". The layout")[0].strip()
            + ". The zombie boss is beaten by luring it onto the spike grate, hiding from its beam behind the crate "
            "pushed onto the cannon's plate, and letting the cannon fire.", "nodes": nodes}


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "assets", "scenes", "level4.json"), "w") as f:
        json.dump(scene(), f, indent=2)
        f.write("\n")
