"""Shared Blender-side helpers for the model generators: an empty scene in file units, meshes from
plain vertex/triangle lists, materials with one diffuse texture, and the FBX export.

Conventions of every exported file (the engine's axis system, so no reader has to convert):
  - coordinates are authored directly as engine coordinates: +Y up, +Z front, +X the third axis;
    the exporter's axis conversion is the identity (axis_up='Z', axis_forward='Y' maps Blender's
    axes onto themselves), so the numbers in the file are the numbers written here;
  - GlobalSettings declares Y up (UpAxis 1, sign +1), Z front (FrontAxis 2, sign +1) and X as the
    coord axis with sign -1, i.e. a left-handed system; UnitScaleFactor 1 (1 unit = 1 cm);
  - every triangle's (b - a) x (c - a) points out of the visible side, which is clockwise when
    seen from that side in a left-handed system;
  - mesh nodes sit at the identity, all geometry lives in the control points.
Blender must run with PYTHONHASHSEED=0: the exporter derives object ids and orders from hash().
"""
import datetime
import os
import sys
import types

import bpy

import io_scene_fbx.export_fbx_bin as fbx_bin
import io_scene_fbx.fbx_utils as fbx_utils

# The exporter's axis table, entry for the identity conversion we export with, rewritten to the
# left-handed Y-up system the files are authored in.
_IDENTITY_AXES = ("Z", "Y")
fbx_utils.RIGHT_HAND_AXES[_IDENTITY_AXES] = ((1, 1), (2, 1), (0, -1))

# No wall-clock time in the files.
_FIXED_TIME = datetime.datetime(2026, 1, 1, 0, 0, 0)
fbx_bin.datetime = types.SimpleNamespace(datetime=types.SimpleNamespace(now=lambda: _FIXED_TIME))

# Materials: the exporter writes an ambient factor of 0 and the world's colour; the game lights the
# ambient term with the material's ambient colour, so give it the diffuse colour at full factor.
_original_template_set = fbx_bin.elem_props_template_set
_last_diffuse = [(1.0, 1.0, 1.0)]


def _template_set(template, props, ptype, name, value, *args, **kwargs):
    if name == b"DiffuseColor":
        _last_diffuse[0] = tuple(value)
    elif name == b"AmbientColor":
        value = _last_diffuse[0]
    elif name == b"AmbientFactor":
        value = 1.0
    return _original_template_set(template, props, ptype, name, value, *args, **kwargs)


fbx_bin.elem_props_template_set = _template_set

# Texture references hold the file name alone: the game looks the file up in its own folder, and
# a path of the machine that wrote the file would make the output differ from machine to machine.
fbx_bin._gen_vid_path = lambda img, scene_data: (os.path.basename(img.filepath),) * 2

FPS = 60


def arguments():
    """The script's own arguments, after Blender's '--'."""
    argv = sys.argv
    return argv[argv.index("--") + 1:] if "--" in argv else []


def require_fixed_hash():
    if sys.flags.hash_randomization:
        sys.exit("run Blender with PYTHONHASHSEED=0 so that the exported files are reproducible")


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.unit_settings.system = "METRIC"
    scene.unit_settings.scale_length = 0.01      # one Blender unit is one FBX unit (cm)
    scene.render.fps = FPS
    scene.render.fps_base = 1.0
    scene.frame_start = 0
    scene.frame_end = 0
    return scene


def make_material(name, texture_path, roughness=0.6, specular=0.3, colour=(1.0, 1.0, 1.0)):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes = mat.node_tree.nodes
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*colour, 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Specular"].default_value = specular
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = bpy.data.images.load(os.path.abspath(texture_path), check_existing=True)
    mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def make_mesh_object(name, vertices, triangles, corner_uvs, materials, triangle_materials, smooth):
    """vertices: [(x, y, z)]; triangles: [(i, j, k)]; corner_uvs: one (u, v) per triangle corner;
    triangle_materials: material slot per triangle; smooth: per-triangle bool."""
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata([tuple(v) for v in vertices], [], [tuple(t) for t in triangles])
    mesh.validate(clean_customdata=False)
    assert len(mesh.polygons) == len(triangles), name + ": triangles were dropped"
    uv_layer = mesh.uv_layers.new(name="UVMap")
    for poly, tri_index in zip(mesh.polygons, range(len(triangles))):
        poly.material_index = triangle_materials[tri_index]
        poly.use_smooth = smooth[tri_index]
        for corner, loop_index in enumerate(poly.loop_indices):
            uv_layer.data[loop_index].uv = corner_uvs[tri_index * 3 + corner]
    for mat in materials:
        mesh.materials.append(mat)
    mesh.update()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def export(path, object_types, animated=False):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.export_scene.fbx(
        filepath=os.path.abspath(path),
        use_selection=False,
        object_types=set(object_types),
        global_scale=1.0,
        apply_unit_scale=True,
        apply_scale_options="FBX_SCALE_NONE",
        axis_up=_IDENTITY_AXES[0],
        axis_forward=_IDENTITY_AXES[1],
        use_space_transform=True,
        bake_space_transform=False,
        use_mesh_modifiers=False,
        mesh_smooth_type="OFF",
        colors_type="NONE",
        use_subsurf=False,
        use_mesh_edges=False,
        use_tspace=False,
        use_triangles=False,
        use_custom_props=False,
        add_leaf_bones=False,
        primary_bone_axis="Y",
        secondary_bone_axis="X",
        use_armature_deform_only=False,
        armature_nodetype="NULL",
        bake_anim=animated,
        bake_anim_use_all_bones=True,
        bake_anim_use_nla_strips=False,
        bake_anim_use_all_actions=False,
        bake_anim_force_startend_keying=True,
        bake_anim_step=1.0,
        bake_anim_simplify_factor=0.0,
        path_mode="STRIP",
        embed_textures=False,
        batch_mode="OFF",
        use_metadata=True,
    )
    print("wrote", path)
