#!/usr/bin/env python3
"""Writes the small, valid seed inputs the fuzzers start from (run once; the output is committed)."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(kind, name, data):
    folder = os.path.join(HERE, "corpus", kind)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def chunk(tag, body):
    pad = b"\0" if len(body) % 2 else b""
    return tag + struct.pack("<I", len(body)) + body + pad


def wav(channels, bits, tag, samples, extra=b""):
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", tag, channels, 22050, 22050 * block, block, bits)
    body = b"WAVE" + chunk(b"fmt ", fmt) + extra + chunk(b"data", samples)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def smpl(start, end):
    head = struct.pack("<9I", 0, 0, 45351, 60, 0, 0, 0, 1, 0)
    loop = struct.pack("<6I", 0, 0, start, end, 0, 0)
    return chunk(b"smpl", head + loop)


def png(width, height, colour_type, bit_depth, rows, extra=b""):
    def png_chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + extra
            + png_chunk(b"IDAT", zlib.compress(raw)) + png_chunk(b"IEND", b""))


def tga(kind, width, height, bits, pixels, descriptor=0, colour_map=b"", map_entries=0):
    header = struct.pack("<BBBHHBHHHHBB", 0, 1 if map_entries else 0, kind, 0, map_entries,
                         24 if map_entries else 0, 0, 0, width, height, bits, descriptor)
    return header + colour_map + pixels


write("wav", "pcm16_mono.wav", wav(1, 16, 1, struct.pack("<8h", 0, 900, -900, 3000, -3000, 12000, -12000, 0)))
write("wav", "pcm8_stereo_loop.wav", wav(2, 8, 1, bytes(range(0, 64, 2)), smpl(2, 10)))
write("wav", "float_odd_chunk.wav", wav(1, 32, 3, struct.pack("<4f", 0.0, 0.5, -0.5, 1.0), chunk(b"LIST", b"INFOx")))

write("png", "rgba_2x2.png", png(2, 2, 6, 8, [b"\xff\0\0\xff\0\xff\0\x80", b"\0\0\xff\xff\xff\xff\xff\0"]))
write("png", "rgb_3x1.png", png(3, 1, 2, 8, [b"\x10\x20\x30\x40\x50\x60\x70\x80\x90"]))
write("png", "grey_4x2.png", png(4, 2, 0, 8, [b"\0\x40\x80\xff", b"\xff\x80\x40\0"]))
write("png", "palette_2x1.png", png(2, 1, 3, 8, [b"\0\1"],
                                     struct.pack(">I", 6) + b"PLTE" + b"\xff\0\0\0\0\xff"
                                     + struct.pack(">I", zlib.crc32(b"PLTE\xff\0\0\0\0\xff"))))

write("tga", "rgb24_2x2.tga", tga(2, 2, 2, 24, bytes(range(12))))
write("tga", "rgba32_top_down.tga", tga(2, 2, 1, 32, bytes(range(8)), descriptor=0x28))
write("tga", "rle_rgb24.tga", tga(10, 4, 1, 24, b"\x83\x10\x20\x30"))
write("tga", "grey_2x1.tga", tga(3, 2, 1, 8, b"\x00\xff"))
write("tga", "mapped_2x1.tga", tga(1, 2, 1, 8, b"\x00\x01", colour_map=b"\0\0\xff\0\xff\0", map_entries=2))

# A text FBX: one triangle with normals, UVs and a material on one node. The binary seeds are copies
# of the game's own files.
TRIANGLE_TEXT_FBX = """; FBX 7.4.0 project file
FBXHeaderExtension:  {
\tFBXHeaderVersion: 1003
\tFBXVersion: 7400
}
GlobalSettings:  {
\tVersion: 1000
\tProperties70:  {
\t\tP: "UpAxis", "int", "Integer", "",1
\t\tP: "UpAxisSign", "int", "Integer", "",1
\t\tP: "FrontAxis", "int", "Integer", "",2
\t\tP: "FrontAxisSign", "int", "Integer", "",1
\t\tP: "CoordAxis", "int", "Integer", "",0
\t\tP: "CoordAxisSign", "int", "Integer", "",1
\t\tP: "UnitScaleFactor", "double", "Number", "",1
\t}
}
Objects:  {
\tGeometry: 1000, "Geometry::Triangle", "Mesh" {
\t\tVertices: *9 {
\t\t\ta: 0,0,0,1,0,0,0,1,0
\t\t}
\t\tPolygonVertexIndex: *3 {
\t\t\ta: 0,1,-3
\t\t}
\t\tGeometryVersion: 124
\t\tLayerElementNormal: 0 {
\t\t\tVersion: 101
\t\t\tName: ""
\t\t\tMappingInformationType: "ByPolygonVertex"
\t\t\tReferenceInformationType: "Direct"
\t\t\tNormals: *9 {
\t\t\t\ta: 0,0,1,0,0,1,0,0,1
\t\t\t}
\t\t}
\t\tLayerElementUV: 0 {
\t\t\tVersion: 101
\t\t\tName: "UVMap"
\t\t\tMappingInformationType: "ByPolygonVertex"
\t\t\tReferenceInformationType: "IndexToDirect"
\t\t\tUV: *6 {
\t\t\t\ta: 0,0,1,0,0,1
\t\t\t}
\t\t\tUVIndex: *3 {
\t\t\t\ta: 0,1,2
\t\t\t}
\t\t}
\t\tLayerElementMaterial: 0 {
\t\t\tVersion: 101
\t\t\tName: ""
\t\t\tMappingInformationType: "AllSame"
\t\t\tReferenceInformationType: "IndexToDirect"
\t\t\tMaterials: *1 {
\t\t\t\ta: 0
\t\t\t}
\t\t}
\t\tLayer: 0 {
\t\t\tVersion: 100
\t\t\tLayerElement:  {
\t\t\t\tType: "LayerElementNormal"
\t\t\t\tTypedIndex: 0
\t\t\t}
\t\t\tLayerElement:  {
\t\t\t\tType: "LayerElementUV"
\t\t\t\tTypedIndex: 0
\t\t\t}
\t\t\tLayerElement:  {
\t\t\t\tType: "LayerElementMaterial"
\t\t\t\tTypedIndex: 0
\t\t\t}
\t\t}
\t}
\tModel: 2000, "Model::Triangle", "Mesh" {
\t\tVersion: 232
\t\tProperties70:  {
\t\t\tP: "Lcl Translation", "Lcl Translation", "", "A",0,0,0
\t\t}
\t}
\tMaterial: 3000, "Material::Red", "" {
\t\tVersion: 102
\t\tShadingModel: "phong"
\t\tProperties70:  {
\t\t\tP: "DiffuseColor", "Color", "", "A",0.8,0.1,0.1
\t\t}
\t}
}
Connections:  {
\tC: "OO",2000,0
\tC: "OO",1000,2000
\tC: "OO",3000,2000
}
"""

write("fbx", "triangle_text.fbx", TRIANGLE_TEXT_FBX.encode())
