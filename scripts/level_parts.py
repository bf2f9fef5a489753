"""Building blocks the level generators share (scripts/make_level4.py, scripts/make_level5.py): solid blocks with
their collider and rim, colliderless decorations, and the quality switches every level carries."""


def box(name, pos, size, mat, top=None, tag=None):
    """A solid block of the level; top adds the lighter rim on its upper face."""
    r = {"type": "MeshRenderer", "mesh": "Box", "size": size, "material": mat}
    if top:
        r["materials"] = [mat, top]
        r["parts"] = [{"shape": "Box", "position": [0, size[1] / 2 - 0.06, 0],
                       "scale": [size[0] + 0.04, 0.14, size[2] + 0.02], "material": 1}]
    n = {"name": name, "position": pos, "components": [{"type": "BoxCollider", "size": size}, r]}
    if tag:
        n["tag"] = tag
    return n


def deco(name, pos, size, mat, mesh="Box", **kw):
    r = {"type": "MeshRenderer", "mesh": mesh, "size": size, "material": mat, "castShadows": False}
    r.update(kw)
    return {"name": name, "position": pos, "components": [r]}


def post_process(bloom, threshold, focus, contrast, saturation):
    """The level's post-processing volume, the one the graphics switches and the developer panel reach as
    /PostProcess: bloom, depth of field focused at the play plane's distance, a touch of contrast and saturation."""
    return {"name": "PostProcess", "layer": "Postprocessing", "components": [{"type": "PostProcessVolume", "profile": {
        "bloom": {"active": True, "intensity": bloom, "threshold": threshold, "skipIterations": 3},
        "depthOfField": {"active": True, "mode": "Gaussian", "focusDistance": focus},
        "colorAdjustments": {"active": True, "contrast": contrast, "saturation": saturation}}}]}


def shadowed_light(name, euler, color, intensity):
    """The costly light that casts soft shadows, kept under HighQuality."""
    return {"name": name, "euler": euler, "components": [
        {"type": "Light", "color": color, "intensity": intensity, "shadows": "Soft"}]}


def quality_nodes(main_light):
    """The level's graphics switches: the player's quality, effects detail and fog options applied when the level
    is created (HighQuality on, LowQuality and the costly main light off in low quality), and the developer
    panel."""
    return [
        {"name": "Graphics", "comment": "applies the player's quality, effects detail and fog options when the level is created",
         "components": [{"type": "graphicsController", "globvolume": "/PostProcess:PostProcessVolume",
                         "toEnable": ["/HighQuality"], "toDisable": ["/LowQuality", main_light],
                         "low": 4, "high": 1}]},
        {"name": "DebugPanel", "template": "templates/debugpanel", "components": [
            {"type": "debugscene", "vol": "/PostProcess:PostProcessVolume", "todisables": ["/HighQuality", "/Backdrop"]}]},
    ]
