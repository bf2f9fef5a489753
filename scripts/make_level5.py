#!/usr/bin/env python3
"""Writes the witch (assets/templates/witch.json, her animation graph assets/controllers/witch.json) and
assets/scenes/level5.json, The Witch's Spire: the climb up the spire's flank (checkpoint 0, one ice vent over
a low step where a lance costs little, checkpoint 1, a ledge climb under two vents, a laser gallery, checkpoint
2), then the arena at the top: the witch, the reflecting crate, the fire bowls whose flames, smokes and glows
her stages repaint, and the finish behind her, opened by her death. The layout along z is in the constants
below. Run from anywhere, then replay the level's recordings (tests/scenes/make_level5_replays.py, CTest
Level5Replay*) after a change.
"""
import json
import os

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
            {"type": "witchController", "attack3obj": "./Beam", "attack2from": "./Rig/ArmR/ThrowFrom",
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
                     "children": [{"name": "Ball", "position": [0, 1.05, 0], "components": [ball]}]},
                    {"name": "ThrowFrom", "position": [0.7, -0.7, -0.2], "euler": [90, 90, 0],
                     "comment": "the fire ball's up axis points along her front, at the height of a crate"}]}]},
            {"name": "Beam", "active": False, "position": [0.5, 0.55, 0],
             "comment": "the stage-1 beam along the floor in front of her; Point's forward runs along her front",
             "components": [
                 {"type": "MeshRenderer", "mesh": "Box", "size": [10, 0.16, 0.16], "center": [5, 0, 0],
                  "material": "materials/witch_beam", "castShadows": False},
                 {"type": "Light", "lightType": "Point", "color": [0.8, 0.3, 1, 1], "intensity": 2, "range": 6}],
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
    states = [
        st("Waiting", "wait", [{"to": "Stage1", "conditions": c(("active", "If"))}]),
        st("Stage1", "idle", [{"to": "Beam", "conditions": c(("attack", "If"), ("stage", "Less", 2))}]),
        st("Beam", "beam", [{"to": "Stage1", "conditions": c(("attack", "IfNot"))}]),
        st("Change", "change", [
            {"to": "Stage2", "conditions": c(("changestate", "IfNot"), ("stage", "Equals", 2)),
             "hasExitTime": True, "exitTime": 1},
            {"to": "Stage3", "conditions": c(("changestate", "IfNot"), ("stage", "Greater", 2)),
             "hasExitTime": True, "exitTime": 1}]),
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


if __name__ == "__main__":
    write("templates/witch.json", witch_template())
    write("controllers/witch.json", witch_controller())
