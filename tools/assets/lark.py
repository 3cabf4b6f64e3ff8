"""The player character "Lark": a round little lark in a red scarf, its skeleton, and its clips.

Run: blender -b --factory-startup --python tools/assets/lark.py -- <target> <Resources directory>
Targets: model (fbx/lark.fbx), WAIT00, WALK_F, JUMP (fbx/LarkAnime/...), all.

Model units: about 108 units tall, origin between the feet, front towards +Z, up +Y (see fbxkit).
"""
import math
import os
import sys

import bpy
from mathutils import Quaternion, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fbxkit  # noqa: E402
import geometry as geo  # noqa: E402

RIG_NAME = "LarkRig"
MESH_NAME = "LarkBody"
MATERIAL_NAME = "LarkMaterial"
TEXTURE = "Lark/lark.png"

# Bones: name -> (parent, head, tail). +X is the character's right side (engine view).
BONES = {
    "Hips": (None, (0, 27, 0), (0, 40, 0)),
    "Spine": ("Hips", (0, 40, 0), (0, 57, 0)),
    "Head": ("Spine", (0, 57, 0), (0, 95, 0)),
    "Crest": ("Head", (0, 95, -3), (0, 107, -7)),
    "Tail": ("Hips", (0, 33, -14), (0, 28, -30)),
    "UpperArm_R": ("Spine", (16, 53, 0), (22, 44, 1)),
    "LowerArm_R": ("UpperArm_R", (22, 44, 1), (27, 33, 2)),
    "UpperArm_L": ("Spine", (-16, 53, 0), (-22, 44, 1)),
    "LowerArm_L": ("UpperArm_L", (-22, 44, 1), (-27, 33, 2)),
    "UpperLeg_R": ("Hips", (8, 27, 0), (8.5, 15, 0.5)),
    "LowerLeg_R": ("UpperLeg_R", (8.5, 15, 0.5), (9, 4, 0)),
    "Foot_R": ("LowerLeg_R", (9, 4, 0), (9, 2, 11)),
    "UpperLeg_L": ("Hips", (-8, 27, 0), (-8.5, 15, 0.5)),
    "LowerLeg_L": ("UpperLeg_L", (-8.5, 15, 0.5), (-9, 4, 0)),
    "Foot_L": ("LowerLeg_L", (-9, 4, 0), (-9, 2, 11)),
}

# Atlas cells (column, row) of Lark/lark.png; keep in step with LARK_SWATCHES in textures.py.
SWATCH = {
    "feather": (0, 0), "feather_dark": (1, 0), "belly": (2, 0), "beak": (3, 0), "leg": (4, 0),
    "eye": (5, 0), "eye_shine": (6, 0), "cheek": (7, 0), "scarf": (0, 1), "scarf_light": (1, 1),
    "crest": (2, 1),
}


def swatch_uv(name):
    col, row = SWATCH[name]
    return ((col * 32 + 16) / 256.0, 1.0 - (row * 32 + 16) / 256.0)


def mirror_x(solid):
    vertices, triangles = solid
    return [(-x, y, z) for x, y, z in vertices], [(a, c, b) for a, b, c in triangles]


# The most a facet may fall inside the round surface it stands for, in model units: 1.8 pixels from
# the nearer play camera (1.5 units away, a 90-degree field over 540 lines, the model at a scale of
# 0.01).
FACET = 1.0


def segments(radius):
    """Segments round a circle of this radius, as fine as FACET asks."""
    return geo.segments_for(radius, FACET)


def ellipsoid(centre, radii):
    """An ellipsoid with as many segments and rings as its largest radius asks."""
    n = segments(max(radii))
    return geo.ellipsoid(centre, radii, n, max(2, n // 2))


def parts():
    """(geometry, swatch, candidate bones, smooth) for every piece of the character."""
    out = []

    def put(solid, swatch, bones, smooth=True):
        out.append((solid, swatch, bones, smooth))

    def both(solid, swatch, bones_right, smooth=True):
        put(solid, swatch, bones_right, smooth)
        put(mirror_x(solid), swatch, [b.replace("_R", "_L") for b in bones_right], smooth)

    # body and the cream belly bulging out of its front
    put(ellipsoid((0, 42, 0), (20, 21, 18)), "feather", ["Hips", "Spine"])
    put(ellipsoid((0, 40, 5.5), (15, 16.5, 14)), "belly", ["Hips", "Spine"])
    # head, beak, eyes, cheeks, crest
    put(ellipsoid((0, 76, 0), (21, 20, 20)), "feather", ["Head"])
    put(geo.lathe((0, 73.5, 17.5), (0, 72.5, 29.5), [(0, 5.0), (0.45, 3.2), (1, 0)], segments(5.0), squash=0.7),
        "beak", ["Head"], smooth=False)
    both(ellipsoid((7.8, 78, 17.2), (3.4, 4.6, 2.6)), "eye", ["Head"])
    both(ellipsoid((7.0, 79.9, 19.4), (1.3, 1.3, 1.0)), "eye_shine", ["Head"])
    both(ellipsoid((12.3, 71, 15.3), (3.8, 2.3, 1.6)), "cheek", ["Head"])
    put(geo.lathe((0, 94, -3), (0, 108, -8), [(0, 3.5), (0.5, 2.2), (1, 0)], segments(3.5)), "crest",
        ["Head", "Crest"], smooth=False)
    both(geo.lathe((1.5, 94, -3), (5, 104, -9), [(0, 2.8), (0.5, 1.8), (1, 0)], segments(2.8)), "crest",
         ["Head", "Crest"], smooth=False)
    # scarf round the neck, and its knot
    put(geo.torus((0, 58, 0), 14.5, 3.8, segments(14.5 + 3.8), segments(3.8)), "scarf", ["Spine", "Head"])
    put(geo.lathe((4, 57, 15), (7, 46, 19), [(0, 3.8), (0.7, 3.0), (1, 0)], segments(3.8), squash=0.5),
        "scarf_light", ["Spine"], smooth=False)
    # tail feathers
    put(geo.lathe((0, 34, -13), (0, 27, -32), [(0, 5.5), (0.6, 5.0), (1, 0)], segments(5.5), squash=0.35),
        "feather_dark", ["Hips", "Tail"], smooth=False)
    # wings (arms): two tapered, flattened segments each side
    both(geo.lathe((15, 54, 0), (22.5, 43.5, 1), [(0, 0), (0.12, 5.5), (0.8, 5.0), (1, 0)], segments(5.5),
                   squash=0.45),
         "feather_dark", ["Spine", "UpperArm_R"])
    both(geo.lathe((21, 46, 1), (28, 30, 2.5), [(0, 0), (0.15, 5.0), (0.7, 4.0), (1, 0)], segments(5.0),
                   squash=0.4),
         "feather_dark", ["UpperArm_R", "LowerArm_R"])
    # legs and feet
    both(geo.lathe((8, 28, 0), (9, 3.5, 0), [(0, 0), (0.05, 3.4), (0.5, 2.6), (0.95, 2.4), (1, 0)], segments(3.4)),
         "leg", ["UpperLeg_R", "LowerLeg_R"])
    both(ellipsoid((9, 2.5, 3.5), (5.5, 2.5, 8.5)), "leg", ["LowerLeg_R", "Foot_R"])
    return out


def segment_distance(p, a, b):
    ab = geo.sub(b, a)
    t = max(0.0, min(1.0, geo.dot(geo.sub(p, a), ab) / geo.dot(ab, ab)))
    return geo.length(geo.sub(p, geo.add(a, geo.scale(ab, t))))


def skin_weights(point, bones):
    """Up to four weights from the candidate bones, falling off with the distance to each bone."""
    if len(bones) == 1:
        return {bones[0]: 1.0}
    raw = {}
    for name in bones:
        _, head, tail = BONES[name]
        d = segment_distance(point, head, tail)
        raw[name] = 1.0 / (d * d + 4.0) ** 2
    best = sorted(raw.items(), key=lambda kv: -kv[1])[:4]
    total = sum(w for _, w in best)
    weights = {name: w / total for name, w in best if w / total >= 0.02}
    total = sum(weights.values())
    return {name: w / total for name, w in weights.items()}


def build_armature():
    data = bpy.data.armatures.new(RIG_NAME)
    rig = bpy.data.objects.new(RIG_NAME, data)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    rig.select_set(True)
    bpy.ops.object.mode_set(mode="EDIT")
    for name, (parent, head, tail) in BONES.items():
        bone = data.edit_bones.new(name)
        bone.head = head
        bone.tail = tail
        bone.roll = 0.0
        if parent:
            bone.parent = data.edit_bones[parent]
            bone.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return rig


def build_model(resources):
    fbxkit.reset_scene()
    rig = build_armature()
    material = fbxkit.make_material(MATERIAL_NAME, os.path.join(resources, "textures", TEXTURE),
                                    roughness=0.55, specular=0.25)
    vertices, triangles, uvs, smooth, weights = [], [], [], [], []
    for (part_vertices, part_triangles), swatch, bones, is_smooth in parts():
        base = len(vertices)
        vertices.extend(part_vertices)
        for v in part_vertices:
            weights.append(skin_weights(v, bones))
        uv = swatch_uv(swatch)
        for a, b, c in part_triangles:
            triangles.append((a + base, b + base, c + base))
            uvs.extend([uv, uv, uv])
            smooth.append(is_smooth)
    obj = fbxkit.make_mesh_object(MESH_NAME, vertices, triangles, uvs, [material], [0] * len(triangles), smooth)
    groups = {name: obj.vertex_groups.new(name=name) for name in BONES}
    for index, w in enumerate(weights):
        for name, value in w.items():
            groups[name].add([index], value, "REPLACE")
    obj.parent = rig
    modifier = obj.modifiers.new("Armature", "ARMATURE")
    modifier.object = rig
    return rig


# ---------------------------------------------------------------- clips

def pose(rig, frame, rotations, translations=None):
    """rotations: bone -> (axis, degrees) list applied in the armature's rest axes; translations:
    bone -> armature-space offset."""
    for name in BONES:
        pb = rig.pose.bones[name]
        rest = rig.data.bones[name].matrix_local.to_3x3()
        q = Quaternion()
        for axis, degrees in rotations.get(name, []):
            q = Quaternion(Vector(axis), math.radians(degrees)) @ q
        local = rest.inverted() @ q.to_matrix() @ rest
        pb.rotation_mode = "QUATERNION"
        pb.rotation_quaternion = local.to_quaternion()
        offset = Vector(translations.get(name, (0, 0, 0))) if translations else Vector((0, 0, 0))
        pb.location = rest.inverted() @ offset
        pb.keyframe_insert("rotation_quaternion", frame=frame)
        pb.keyframe_insert("location", frame=frame)


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


def wait_pose(f, n):
    """Idle: breathing, a slow look around, a tail flick and a wing shuffle. Frame 0 is the rest."""
    p = 2 * math.pi * f / n
    s1, s2 = math.sin(p), math.sin(2 * p)
    return {
        "Spine": [(X, 2.0 * (1 - math.cos(2 * p)) / 2)],
        "Head": [(Z, 5.0 * s1), (X, -2.5 * s2)],
        "Crest": [(X, -8.0 * (math.sin(2 * p + 0.6) - math.sin(0.6))), (Z, 4.0 * s1)],
        "Tail": [(Y, 12.0 * math.sin(2 * p)), (X, -6.0 * (1 - math.cos(4 * p)) / 2)],
        "UpperArm_R": [(Z, 5.0 * (1 - math.cos(2 * p)) / 2)],
        "UpperArm_L": [(Z, -5.0 * (1 - math.cos(2 * p)) / 2)],
        "LowerArm_R": [(Z, 4.0 * (1 - math.cos(2 * p)) / 2)],
        "LowerArm_L": [(Z, -4.0 * (1 - math.cos(2 * p)) / 2)],
    }, {}


LEG = 23.5          # hip to ankle


def walk_pose(f, n):
    """Walk: two steps per loop; the hips dip so the stance foot stays on the ground."""
    p = 2 * math.pi * f / n
    swing_l = 28.0 * math.sin(p)      # forwards when positive
    swing_r = -swing_l
    knee_l = 6.0 + 48.0 * max(0.0, math.cos(p)) ** 1.5
    knee_r = 6.0 + 48.0 * max(0.0, -math.cos(p)) ** 1.5
    bob = -LEG * (1 - math.cos(math.radians(abs(swing_l)))) + 1.2 * abs(math.cos(p))
    rot = {
        "UpperLeg_L": [(X, -swing_l)], "LowerLeg_L": [(X, knee_l)], "Foot_L": [(X, swing_l - knee_l * 0.6)],
        "UpperLeg_R": [(X, -swing_r)], "LowerLeg_R": [(X, knee_r)], "Foot_R": [(X, swing_r - knee_r * 0.6)],
        "UpperArm_L": [(X, 24.0 * math.sin(p)), (Z, -6.0)],
        "UpperArm_R": [(X, -24.0 * math.sin(p)), (Z, 6.0)],
        "LowerArm_L": [(X, 10.0 + 10.0 * math.sin(p))],
        "LowerArm_R": [(X, 10.0 - 10.0 * math.sin(p))],
        "Hips": [(Y, 6.0 * math.sin(p))],
        "Spine": [(X, 7.0), (Y, -8.0 * math.sin(p)), (Z, 3.0 * math.sin(p))],
        "Head": [(X, -5.0 + 2.0 * math.cos(2 * p)), (Y, 3.0 * math.sin(p))],
        "Crest": [(X, -10.0 * math.cos(2 * p))],
        "Tail": [(Y, -14.0 * math.sin(p)), (X, -6.0 * math.cos(2 * p))],
    }
    return rot, {"Hips": (0.0, bob, 0.0)}


def blend_keys(keys, f):
    """Smoothly interpolated value of [(frame, value)] at frame f."""
    for (f0, v0), (f1, v1) in zip(keys, keys[1:]):
        if f0 <= f <= f1:
            t = (f - f0) / (f1 - f0)
            t = t * t * (3 - 2 * t)
            return v0 + (v1 - v0) * t
    return keys[-1][1]


def jump_pose(f, n):
    """Jump: take off (0-5), tuck and flap in the air (6-38), reach for the ground (39-44). In
    place: the height comes from the game."""
    tuck = blend_keys([(0, 0.0), (6, 1.0), (34, 1.0), (42, 0.15), (45, 0.15)], f)
    raise_ = blend_keys([(0, 0.2), (5, 1.0), (36, 1.0), (44, 0.55), (45, 0.55)], f)
    flap = math.sin(2 * math.pi * max(0, f - 5) / 10.0) * blend_keys([(0, 0.0), (8, 1.0), (34, 1.0), (40, 0.0), (45, 0.0)], f)
    wing = 35.0 + 75.0 * raise_ + 22.0 * flap
    rot = {
        "UpperLeg_L": [(X, -68.0 * tuck)], "LowerLeg_L": [(X, 100.0 * tuck)], "Foot_L": [(X, -35.0 * tuck)],
        "UpperLeg_R": [(X, -60.0 * tuck)], "LowerLeg_R": [(X, 92.0 * tuck)], "Foot_R": [(X, -35.0 * tuck)],
        "UpperArm_R": [(Z, wing)], "UpperArm_L": [(Z, -wing)],
        "LowerArm_R": [(Z, 15.0 * raise_ + 10.0 * flap)], "LowerArm_L": [(Z, -15.0 * raise_ - 10.0 * flap)],
        "Spine": [(X, -6.0 * tuck)],
        "Head": [(X, -10.0 * tuck)],
        "Crest": [(X, 25.0 * tuck - 10.0 * flap)],
        "Tail": [(X, -25.0 * tuck)],
    }
    return rot, {}


CLIPS = {
    # target: (file, frames, pose function)
    "WAIT00": ("lark_WAIT00.fbx", 120, wait_pose),
    "WALK_F": ("lark_WALK00_F.fbx", 40, walk_pose),
    "JUMP": ("lark_UMATOBI00.fbx", 45, jump_pose),
}


def build_clip(resources, target):
    file_name, frames, pose_function = CLIPS[target]
    scene = fbxkit.reset_scene()
    rig = build_armature()
    rig.animation_data_create()
    rig.animation_data.action = bpy.data.actions.new(target)
    for f in range(frames + 1):
        rotations, translations = pose_function(f, frames)
        pose(rig, f, rotations, translations)
    for fcurve in rig.animation_data.action.fcurves:
        for key in fcurve.keyframe_points:
            key.interpolation = "LINEAR"
    scene.frame_start = 0
    scene.frame_end = frames            # the stop key; a loop's last key equals its first
    scene.frame_set(0)
    fbxkit.export(os.path.join(resources, "fbx", "LarkAnime", file_name), {"ARMATURE"}, animated=True)


def main():
    fbxkit.require_fixed_hash()
    args = fbxkit.arguments()
    if len(args) != 2 or args[0] not in ("model", "all", *CLIPS):
        sys.exit("usage: lark.py -- <model|WAIT00|WALK_F|JUMP|all> <Resources directory>")
    target, resources = args
    if target in ("model", "all"):
        build_model(resources)
        fbxkit.export(os.path.join(resources, "fbx", "lark.fbx"), {"ARMATURE", "MESH"})
    for clip in CLIPS:
        if target in (clip, "all"):
            build_clip(resources, clip)


if __name__ == "__main__":
    main()
