#!/usr/bin/env python3
"""Writes the story scenes from their texts (story_texts.py): the dialogue box template
(assets/templates/dialoguebox.json), the prologue (assets/scenes/prologue.json) and the chapter's end at the
top of the spire (assets/scenes/choice.json). Edit the texts or the layout here and run it again."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from story_texts import (CHOICE, FIELDS, MENU, NO, PORTRAITS, PROLOGUE, QUESTION, SKIP, SPEAKERS, TBC,  # noqa: E402
                         YES)

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
INK = [0.96, 0.93, 0.9, 1]
AMBER = [1, 0.78, 0.42, 1]
PANEL = [0.07, 0.05, 0.12, 0.94]


def rect(anchor, pivot, pos, size, stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


def label(name, text, size, font=28, color=INK, align="MiddleCenter", bold=True, where=None):
    r = where or rect([0.5, 0.5], [0.5, 0.5], [0, 0], size)
    return {"name": name, "components": [r, {"type": "Text", "text": text, "fontSize": font, "alignment": align,
                                             "color": color, "raycastTarget": False,
                                             "fontStyle": "Bold" if bold else "Normal"}]}


def button(name, where, color, text, calls, font=28, active=True, **keys):
    n = {"name": name, "components": [where, {"type": "Image", "color": color, "cornerRadius": 14},
                                      dict({"type": "Button", "onClick": calls}, **keys)],
         "children": [label("Label", text, where["sizeDelta"], font)]}
    if not active:
        n["active"] = False
    return n


def call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def translation(path, names):
    return {"text": path, "sentence": names}


def dialogue_sets(sets):
    out = []
    for lines in sets:
        batch = []
        for who, texts in lines:
            line = {"nameIndex": who}
            for lang, field in FIELDS:
                line[field] = texts[lang]
            batch.append(line)
        out.append({"batchesNum": len(batch), "Batch": batch})
    return out


def dialogue_box_template():
    box = {
        "name": "Box", "active": False,
        "comment": "Slides up from the bottom edge on \"open\" and back down on \"close\".",
        "components": [
            rect([0.5, 0], [0.5, 0], [0, 24], [1120, 214]),
            {"type": "Image", "color": PANEL, "cornerRadius": 24},
            {"type": "Animator", "controller": "controllers/dialoguebox"},
            {"type": "AudioSource", "volume": 0.7},
        ],
        "children": [
            {"name": "Rim", "components": [rect([0.5, 1], [0.5, 1], [0, 0], [1040, 3]),
                                           {"type": "Image", "color": [1, 0.62, 0.35, 0.55], "raycastTarget": False}]},
            {"name": "PortraitFrame", "components": [rect([0, 0.5], [0, 0.5], [20, 0], [172, 172]),
                                                     {"type": "Image", "color": [0.95, 0.6, 0.32, 0.8],
                                                      "cornerRadius": 20, "raycastTarget": False}]},
            {"name": "Portrait", "components": [rect([0, 0.5], [0, 0.5], [26, 0], [160, 160]),
                                                {"type": "Image", "texture": PORTRAITS[0], "raycastTarget": False}]},
            label("Name", "", [640, 40], 30, AMBER, "MiddleLeft",
                  where=rect([0, 1], [0, 1], [220, -16], [640, 40])),
            label("Content", "", [860, 132], 28, INK, "UpperLeft", bold=False,
                  where=rect([0, 1], [0, 1], [220, -62], [860, 132])),
            # Return presses the next button as soon as it shows; the skip button is for pointers only (the
            # box skips on Escape itself), so a hurried Return never throws the dialogue away.
            button("Next", rect([1, 0], [1, 0], [-18, 14], [84, 52]), [0.72, 0.36, 0.16, 1], "\u25b6",
                   [], font=26, active=False, defaultFocus=True),
            button("Skip", rect([1, 1], [1, 1], [-18, -14], [190, 44]), [0.3, 0.17, 0.3, 1], SKIP["English"],
                   [], font=22, navigation="None"),
        ],
    }
    return {
        "version": 1,
        "comment": "The dialogue box's canvas (written by scripts/make_story_scenes.py). The scene puts its "
                   "dialoguesystem on a node that stays active and binds Box/Next and Box/Skip to it.",
        "node": {
            "name": "Dialogue",
            "components": [
                {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                rect(None, None, None, None, stretch=True),
                {"type": "languageController", "Translations": [translation("./Box/Skip/Label:Text", SKIP)]},
            ],
            "children": [box],
        },
    }


def dialogue_system(sets, choices=False, extra=None):
    c = {
        "type": "dialoguesystem",
        "choices": choices,
        "sceneDialogues": dialogue_sets(sets),
        "curDialogueSet": 0,
        "dialoguebox": "/Dialogue/Box",
        "nextbutton": "/Dialogue/Box/Next",
        "names": SPEAKERS,
        "charPics": PORTRAITS,
        "chrpicslot": "/Dialogue/Box/Portrait:Image",
        "Content": "/Dialogue/Box/Content:Text",
        "Name": "/Dialogue/Box/Name:Text",
        "txtsound": "sounds/typetick",
        "btnsound": "sounds/click",
    }
    c.update(extra or {})
    return c


def dialogue_overrides(system):
    return {
        "Box/Next": {"components": [{"type": "Button", "onClick": [call(system, "nextline")]}]},
        "Box/Skip": {"components": [{"type": "Button", "onClick": [call(system, "skip")]}]},
    }


PYRAMID = {"vertices": [[0, 0, 0], [0.5, 0, 0], [0, 0, 0.5], [-0.5, 0, 0], [0, 0, -0.5], [0, 1, 0]],
           "triangles": [1, 5, 2, 0, 1, 2, 2, 5, 3, 0, 2, 3, 3, 5, 4, 0, 3, 4, 4, 5, 1, 0, 4, 1]}


def mesh(name, pos, material, parts, rim=True, shadows=True, custom=False):
    c = {"type": "MeshRenderer", "mesh": "None", "material": material, "parts": parts}
    if custom:
        c["meshData"] = PYRAMID
    if not rim:
        c["rim"] = False
    if not shadows:
        c["castShadows"] = False
    return {"name": name, "position": pos, "components": [c]}


def tower(name, pos, height, width, material="materials/stone_far", roof=1.4):
    return mesh(name, pos, material, [
        {"shape": "Box", "position": [0, height / 2, 0], "scale": [width, height, width]},
        {"shape": "Box", "position": [0, height + 0.3, 0], "scale": [width * 1.25, 0.6, width * 1.25]},
        {"shape": "Custom", "position": [0, height + 0.6, 0], "scale": [width * 1.3, width * roof, width * 1.3],
         "rotation": [0, 45, 0]},
    ], rim=False, shadows=False, custom=True)


def grave(name, pos, height, cross=False, lean=0):
    if cross:
        parts = [{"shape": "Box", "position": [0, height / 2, 0], "scale": [0.1, height, 0.1], "rotation": [lean, 0, 0]},
                 {"shape": "Box", "position": [0, height * 0.72, 0], "scale": [0.1, 0.1, 0.42], "rotation": [lean, 0, 0]}]
    else:
        parts = [{"shape": "Box", "position": [0, height / 2, 0], "scale": [0.12, height, 0.45], "rotation": [lean, 0, 0]},
                 {"shape": "Cylinder", "position": [0, height, 0], "scale": [0.45, 0.06, 0.45], "rotation": [0, 0, 90]}]
    return mesh(name, pos, "materials/stone", parts)


def environment(fog_start, fog_end, fog=(0.44, 0.27, 0.36, 1)):
    return {"name": "Environment", "components": [{
        "type": "RenderSettings", "fog": True, "fogMode": "Linear", "fogStartDistance": fog_start,
        "fogEndDistance": fog_end, "fogColor": list(fog), "ambientLight": [0.3, 0.27, 0.4, 1],
        "rimColor": [1, 0.7, 0.55, 1]}],
        "children": [{"name": "Moonlight", "euler": [30, -135, 0],
                      "components": [{"type": "Light", "color": [0.95, 0.72, 0.65, 1], "intensity": 0.85}]}]}


def moon(pos, size=1.6):
    return {"name": "Moon", "position": pos, "components": [{
        "type": "MeshRenderer", "mesh": "Sphere", "size": [size, size, size], "material": "materials/moon",
        "castShadows": False, "rim": False}]}


def still_devil(name, pos, euler, scale=None, active=True):
    """The character's look without its controls: the player template with the controller switched off."""
    n = {"name": name, "template": "templates/player", "tag": "Untagged", "position": pos, "euler": euler,
         "components": [{"type": "PlayerController", "enabled": False},
                        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                        {"type": "CapsuleCollider", "enabled": False}]}
    if scale:
        n["scale"] = [scale, scale, scale]
    if not active:
        n["active"] = False
    return n


# --- The prologue

def prologue():
    graves = [grave("Grave%d" % i, [x, 0, z], h, cross, lean) for i, (x, z, h, cross, lean) in enumerate([
        (-1.2, -5.5, 0.75, False, -4), (-2.4, -3.8, 0.6, True, 6), (-0.6, 2.2, 0.7, False, 3),
        (-2.0, 3.6, 0.55, True, -8), (-3.2, -1.2, 0.8, False, 2), (-4.5, 5.2, 0.65, True, 4),
        (-5.2, -4.6, 0.7, False, -6), (-1.6, 6.4, 0.6, False, 9)])]
    towers = [tower("Tower%d" % i, [x, y, z], h, w) for i, (x, y, z, h, w) in enumerate([
        (-26, -0.5, -16, 7, 1.1), (-32, -0.5, -9, 9.5, 1.3), (-24, -0.5, 9, 6, 0.9), (-36, -0.5, 14, 8, 1.2)])]
    spire = mesh("Spire", [-80, -1, 24], "materials/stone_far", [
        {"shape": "Box", "position": [0, 14, 0], "scale": [3, 28, 3]},
        {"shape": "Box", "position": [0, 28.6, 0], "scale": [4.2, 1.2, 4.2]},
        {"shape": "Custom", "position": [0, 29.2, 0], "scale": [4.4, 12, 4.4], "rotation": [0, 45, 0]},
    ], rim=False, shadows=False, custom=True)
    spire_light = {"name": "SpireLight", "position": [-79, 27.5, 24], "components": [
        {"type": "MeshRenderer", "mesh": "Sphere", "size": [0.9, 0.9, 0.9], "material": "materials/witch_glow",
         "castShadows": False, "rim": False}]}
    ground = {"name": "Ground", "position": [-30, -10, 0], "components": [
        {"type": "BoxCollider", "size": [64, 20, 120]},
        {"type": "MeshRenderer", "mesh": "Box", "size": [64, 20, 120], "material": "materials/ground",
         "materials": ["materials/ground", "materials/ground_top"],
         "parts": [{"shape": "Box", "position": [0, 9.95, 0], "scale": [64.02, 0.12, 120.02], "material": 1}]}]}
    black = {"name": "Black", "components": [rect(None, None, None, None, stretch=True),
                                             {"type": "Image", "color": [0, 0, 0, 1], "raycastTarget": False}]}
    return {
        "version": 1,
        "comment": "Level 0, the prologue (written by scripts/make_story_scenes.py): graves and towers at dusk, the "
                   "witch's spire far off under the moon, the small devil standing among the graves. The picture "
                   "fades in from black, the Old Voice tells the devil of the gloam and the spire, the picture "
                   "fades out and level 1 begins.",
        "nodes": [
            environment(14, 110),
            {"name": "MainCamera", "tag": "MainCamera", "position": [9, 1.6, 1.2], "euler": [4, -90, 0],
             "components": [{"type": "Camera", "orthographic": False, "fieldOfView": 60, "nearClipPlane": 0.3,
                             "farClipPlane": 200, "skyTopColor": [0.06, 0.06, 0.17, 1],
                             "skyBottomColor": [0.72, 0.38, 0.36, 1]},
                            {"type": "AudioListener"}]},
            {"name": "Sky", "children": [moon([-90, 30, -40], 7)]},
            {"name": "Hills", "children": [mesh("Hill%d" % i, [x, -1, z], "materials/hills_far", [
                {"shape": "Custom", "position": [0, 0, 0], "scale": [w, h, w], "rotation": [0, 45, 0]}],
                rim=False, shadows=False, custom=True) for i, (x, z, w, h) in enumerate([
                    (-70, -40, 60, 9), (-75, 5, 50, 7), (-68, 45, 70, 10), (-60, -10, 30, 4), (-62, 28, 34, 5)])]},
            ground,
            {"name": "Backdrop", "children": towers + [spire, spire_light]},
            {"name": "Graves", "children": graves},
            still_devil("Devil", [0, 0, 0], [0, 150, 0]),
            {"name": "Fade", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                             "matchWidthOrHeight": 0.5},
                                            rect(None, None, None, None, stretch=True)],
             "children": [black]},
            {"name": "Dialogue", "template": "templates/dialoguebox",
             "overrides": dialogue_overrides("/Dialogue:dialoguesystem"),
             "components": [dialogue_system(PROLOGUE),
                            {"type": "prologuecontoller", "blackfg": "/Fade/Black:Image",
                             "dibox": "/Dialogue/Box:Image", "maincam": "/MainCamera:Camera"}]},
        ],
    }


# --- The top of the spire

def choice_panels():
    # Neither answer takes the focus by itself: a Return still pressed from the dialogue only shows where the
    # focus starts, and the player picks the answer with the arrows and a second Return.
    dim = {"name": "Dim", "components": [rect(None, None, None, None, stretch=True),
                                         {"type": "Image", "color": [0.02, 0.01, 0.05, 0.5]}]}
    choice = {"name": "Choice", "active": False, "components": [rect(None, None, None, None, stretch=True)],
              "children": [dim, {"name": "Panel", "components": [
                  rect([0.5, 0.5], [0.5, 0.5], [0, 40], [620, 300]),
                  {"type": "Image", "color": PANEL, "cornerRadius": 26}], "children": [
                  label("Question", QUESTION["English"], [560, 100], 36, AMBER,
                        where=rect([0.5, 0.5], [0.5, 0.5], [0, 70], [560, 100])),
                  button("Yes", rect([0.5, 0.5], [0.5, 0.5], [-140, -60], [240, 76]), [0.72, 0.36, 0.16, 1],
                         YES["English"], [call("/Story:chapter1end", "yes")], 30),
                  button("No", rect([0.5, 0.5], [0.5, 0.5], [140, -60], [240, 76]), [0.3, 0.17, 0.3, 1],
                         NO["English"], [call("/Story:chapter1end", "no")], 30)]}]}
    flash = {"name": "Flash", "active": False, "components": [
        rect(None, None, None, None, stretch=True),
        {"type": "Image", "color": [1, 0.93, 0.85, 1], "raycastTarget": False},
        {"type": "Animator", "controller": "controllers/flash"}]}
    tbc = {"name": "ToBeContinued", "active": False, "components": [rect(None, None, None, None, stretch=True)],
           "children": [
               {"name": "Dim", "components": [rect(None, None, None, None, stretch=True),
                                              {"type": "Image", "color": [0.02, 0.01, 0.05, 0.82]}]},
               label("Title", TBC["English"], [1000, 120], 64, AMBER,
                     where=rect([0.5, 0.5], [0.5, 0.5], [0, 60], [1000, 120])),
               button("Menu", rect([0.5, 0.5], [0.5, 0.5], [0, -90], [320, 76]), [0.72, 0.36, 0.16, 1],
                      MENU["English"], [call("/Story:chapter1end", "gotomenu")], 30, defaultFocus=True,
                      cancel=True)]}
    return {"name": "Story", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
        rect(None, None, None, None, stretch=True),
        {"type": "chapter1end", "dialoguesys": "/MainCamera:dialoguesystem", "choices": "/Story/Choice",
         "dialoguecanvas": "/Dialogue", "maincanvas": "/HUD", "tbc": "/Story/ToBeContinued",
         "dialoguebar": "/Dialogue/Box", "bigdevil": "/GiantDevil", "flash": "/Story/Flash", "devil": "/Player",
         "Collider": "/Spire/Teleporter/Gate:BoxCollider"},
        {"type": "languageController", "Translations": [
            translation("./Choice/Panel/Question:Text", QUESTION),
            translation("./Choice/Panel/Yes/Label:Text", YES),
            translation("./Choice/Panel/No/Label:Text", NO),
            translation("./ToBeContinued/Title:Text", TBC),
            translation("./ToBeContinued/Menu/Label:Text", MENU)]}],
        "children": [choice, flash, tbc]}


def spire_top():
    # The roof of the spire: a thin stone deck with battlements, the spire's body narrowing below it into the
    # fog, and open sky at both ends.
    floor = {"name": "Floor", "position": [0, -0.6, 6], "tag": "HardGround", "components": [
        {"type": "BoxCollider", "size": [4, 1.2, 30]},
        {"type": "MeshRenderer", "mesh": "Box", "size": [4, 1.2, 30], "material": "materials/stone"}]}
    corbel = mesh("Corbel", [-2.6, -1.2, 6], "materials/stone", [
        {"shape": "Box", "position": [0, -0.5, 0], "scale": [3, 1, 24]},
        {"shape": "Box", "position": [0, -1.5, 0], "scale": [3, 1, 18]}], shadows=False)
    body = mesh("Body", [-4, -3.2, 6], "materials/stone_far", [
        {"shape": "Box", "position": [0, -20, 0], "scale": [3, 40, 12]},
        {"shape": "Box", "position": [0, -6, -7.5], "scale": [2, 3, 3]},
        {"shape": "Box", "position": [0, -6, 7.5], "scale": [2, 3, 3]}], rim=False, shadows=False)
    walls = [mesh(name, [0, 0, z], "materials/stone", [
        {"shape": "Box", "position": [0, 2.2, 0], "scale": [1.6, 4.4, 1]},
        {"shape": "Custom", "position": [0, 4.4, 0], "scale": [1.8, 1.6, 1.4], "rotation": [0, 45, 0]}],
        custom=True) for name, z in (("WestPinnacle", -8.5), ("EastPinnacle", 20.5))]
    for w, z in zip(walls, (-8.5, 20.5)):
        w["tag"] = "HardGround"
        w["components"].append({"type": "BoxCollider", "size": [4, 6, 1], "center": [0, 3, 0]})
    merlons = [mesh("Merlon%d" % i, [-1.7, 0, z], "materials/stone",
                    [{"shape": "Box", "position": [0, 0.35, 0], "scale": [0.5, 0.7, 0.8]}])
               for i, z in enumerate(range(-7, 20, 3))]
    braziers = [mesh("Brazier%d" % i, [-1.5, 0, z], "materials/metal",
                     [{"shape": "Cylinder", "position": [0, 0.5, 0], "scale": [0.12, 0.5, 0.12]},
                      {"shape": "Cylinder", "position": [0, 1.05, 0], "scale": [0.4, 0.08, 0.4]}])
                for i, z in enumerate((-3, 13))]
    flames = [{"name": "Flame%d" % i, "position": [-1.5, 1.2, z], "components": [
        {"type": "MeshRenderer", "mesh": "Sphere", "size": [0.35, 0.45, 0.35], "material": "materials/fire",
         "castShadows": False, "rim": False},
        {"type": "Light", "lightType": "Point", "color": [1, 0.55, 0.2, 1], "intensity": 1.2, "range": 6}]}
        for i, z in enumerate((-3, 13))]
    teleporter = {"name": "Teleporter", "template": "templates/teleporter", "position": [0, 0, 17],
                  "comment": "Beyond where the dialogue stops the character; the no answer sends it to Target, far "
                             "below on the ledge the gloam has not reached.",
                  "overrides": {"Target": {"position": [0, -30, 40]}}}
    ledge = {"name": "Ledge", "position": [0, -32, 57], "components": [
        {"type": "BoxCollider", "size": [4, 4, 8]},
        {"type": "MeshRenderer", "mesh": "Box", "size": [4, 4, 8], "material": "materials/stone"}]}
    trigger = {"name": "Summit", "position": [0, 1, 10], "components": [
        {"type": "BoxCollider", "size": [4, 3, 1], "isTrigger": True},
        {"type": "storytrigger", "onEnter": [
            call("/Player:PlayerController", "cutscenehandle", True),
            call("/Story:chapter1end", "dican", False),
            call("/MainCamera:dialoguesystem", "openDbox")]}]}
    return {"name": "Spire", "children": [floor, corbel, body, teleporter, ledge, trigger] + walls + merlons +
            braziers + flames}


def choice_scene():
    # Lesser towers far below, their roofs just showing through the fog.
    far = [tower("Tower%d" % i, [x, y, z], h, w) for i, (x, y, z, h, w) in enumerate([
        (-30, -28, -14, 20, 2.2), (-45, -35, 10, 26, 3), (-36, -31, 30, 21, 2.4), (-60, -38, -2, 28, 3.4),
        (-52, -37, 22, 27, 2.8)])]
    return {
        "version": 1,
        "comment": "Level 6, The Choice (written by scripts/make_story_scenes.py): the top of the witch's spire. "
                   "A short walk to the summit opens the Old Voice's offer; the set before the choice ends in the "
                   "yes/no panel. Yes: a flash, the giant devil stands 5 s and rises out of the scene, then the next "
                   "scene loads. No: the dialogue goes on, the teleporter sends the character away and the "
                   "to-be-continued panel leads back to the menu.",
        "nodes": [
            environment(18, 90, (0.36, 0.22, 0.34, 1)),
            {"name": "MainCamera", "template": "templates/maincamera", "position": [30, 1.6, 0],
             "components": [
                 {"type": "CameraControl", "CameraOffset": [30, 1.6, 0]},
                 dialogue_system(CHOICE, choices=True, extra={"choice": "/Story/Choice"})],
             "children": [moon([-6, 3.2, 50], 1.4)]},
            {"name": "Player", "template": "templates/player", "position": [0, 0, -6],
             "components": [{"type": "PlayerController", "control": "/HUD:controlsSetup",
                             "fixedJoystick": "/HUD/Controls/Joystick:FixedJoystick", "camerablood": "/HUD/LensBlood"}]},
            still_devil("GiantDevil", [0, 0, 0], [0, 0, 0], scale=4.2, active=False),
            {"name": "HUD", "template": "templates/hud", "overrides": {
                "Controls/JumpButton": {"components": [
                    {"type": "Button", "onClick": [call("/Player:PlayerController", "jump")]}]},
                "Controls/ActionButton": {"components": [
                    {"type": "Button", "onClick": [call("/Player:PlayerController", "pushpull")]}]}}},
            spire_top(),
            {"name": "Backdrop", "children": far},
            {"name": "Dialogue", "template": "templates/dialoguebox",
             "overrides": dialogue_overrides("/MainCamera:dialoguesystem")},
            choice_panels(),
        ],
    }


def controllers():
    slide = lambda a, b, length: {"length": length, "loop": False, "tracks": [  # noqa: E731
        {"path": "", "property": "field", "component": "RectTransform", "name": "anchoredPosition",
         "keys": [[0, a], [length, b]]}]}
    box = {"comment": "The dialogue box: \"open\" slides it up from below the screen's edge, \"close\" back down; "
                      "both last less than the box's 0.5 s pauses.",
           "parameters": [], "clips": {"open": slide([0, -240], [0, 24], 0.35), "close": slide([0, 24], [0, -240], 0.4)},
           "defaultState": "open",
           "states": [{"name": "open", "clip": "open", "transitions": []},
                      {"name": "close", "clip": "close", "transitions": []}]}
    flash = {"comment": "The flash of the change: white at once, clearing over 1.2 s.",
             "parameters": [], "clips": {"flash": {"length": 1.2, "loop": False, "tracks": [
                 {"path": "", "property": "field", "component": "Image", "name": "color",
                  "keys": [[0, [1, 0.93, 0.85, 1]], [1.2, [1, 0.93, 0.85, 0]]]}]}},
             "defaultState": "Flash", "states": [{"name": "Flash", "clip": "flash", "transitions": []}]}
    return {"dialoguebox": box, "flash": flash}


def write(rel, data):
    path = os.path.join(ASSETS, rel)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("templates/dialoguebox.json", dialogue_box_template())
    write("scenes/prologue.json", prologue())
    write("scenes/choice.json", choice_scene())
    for name, c in controllers().items():
        write("controllers/%s.json" % name, c)
