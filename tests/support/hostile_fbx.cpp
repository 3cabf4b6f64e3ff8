/*
 * Builds the hostile FBX files, as text or binary, from small pieces. Each text object is a
 * formatted block, each link is a connection line, and Text wraps them in the shared header and
 * the Objects and Connections sections. Ids are fixed per builder so that connections can name
 * them. Generated runs start at large ids (1000, 1000000, 2000000), apart from the small fixed
 * ones. The binary builder writes nested records through BinaryFbx, matching every Open with a
 * Close before Bytes is taken.
 */
#include "support/hostile_fbx.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "support/binary_fbx.h"
#include "support/text_fbx.h"

namespace testing_support {

namespace {

// A one-triangle geometry whose polygons take their materials from the model's material list:
// polygon i takes material i, for `materials` polygons (one at least).
std::string TriangleGeometry(uint64_t id, size_t materials = 1)
{
    // Zero materials is treated as one, so the geometry always has a polygon. Example: materials =
    // 3 gives the indices 0,1,-3 three times (*9) and the material indices 0,1,2 mapped ByPolygon;
    // a single material is mapped AllSame.
    const size_t polygons = materials == 0 ? 1 : materials;
    std::string indices, materialIndices;
    for (size_t i = 0; i < polygons; ++i) {
        // Every polygon reuses vertices 0, 1 and 2; the last index of a polygon is stored
        // bitwise-inverted, so 2 is written as -3.
        indices += std::string(i > 0 ? "," : "") + "0,1,-3";
        materialIndices += std::string(i > 0 ? "," : "") + std::to_string(i);
    }
    return "\tGeometry: " + std::to_string(id) +
           ", \"Geometry::\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n\t\t}\n"
           "\t\tPolygonVertexIndex: *" +
           std::to_string(3 * polygons) + " {\n\t\t\ta: " + indices +
           "\n\t\t}\n\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"" +
           (polygons > 1 ? "ByPolygon" : "AllSame") + "\"\n\t\t\tReferenceInformationType: \"IndexToDirect\"\n"
           "\t\t\tMaterials: *" + std::to_string(polygons) + " {\n\t\t\t\ta: " + materialIndices +
           "\n\t\t\t}\n\t\t}\n\t\tLayer: 0 {\n\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementMaterial\"\n"
           "\t\t\t\tTypedIndex: 0\n\t\t\t}\n\t\t}\n\t}\n";
}

std::string MeshModel(uint64_t id, const std::string& name)
{
    return "\tModel: " + std::to_string(id) + ", \"Model::" + name + "\", \"Mesh\" {\n\t\tVersion: 232\n\t}\n";
}

std::string Material(uint64_t id, const std::string& name, size_t properties = 0)
{
    std::string text = "\tMaterial: " + std::to_string(id) + ", \"Material::" + name +
                       "\", \"\" {\n\t\tShadingModel: \"lambert\"\n\t\tProperties70:  {\n";
    // Names Setting0, Setting1 and so on keep each property distinct.
    for (size_t i = 0; i < properties; ++i)
        text += "\t\t\tP: \"Setting" + std::to_string(i) + "\", \"double\", \"Number\", \"\",0\n";
    return text + "\t\t}\n\t}\n";
}

// A layered texture (id 13) on the diffuse colour of material 12, with one texture (id 14) linked to
// it `links` times.
std::string LayeredTextureObjects()
{
    return "\tLayeredTexture: 13, \"LayeredTexture::Layers\", \"\" {\n\t\tLayeredTexture: 101\n\t}\n"
           "\tTexture: 14, \"Texture::Gold\", \"\" {\n\t\tType: \"TextureVideoClip\"\n"
           "\t\tFileName: \"gold.png\"\n\t\tRelativeFilename: \"gold.png\"\n\t}\n";
}

std::string LayeredTextureLinks(size_t links)
{
    // The OP link attaches the layered texture to the material's DiffuseColor property; the
    // texture's OO link to the layered texture is repeated unchanged `links` times.
    return TextFbxConnection("OP", 13, 12, "DiffuseColor") + Repeated(TextFbxConnection("OO", 14, 13), links);
}

std::string Text(const std::string& objects, const std::string& connections)
{
    // The header pieces come first, then the Objects and Connections sections, each closed by a
    // brace line.
    return kTextFbxHeader + std::string(kTextFbxHeaderExtension) + "Objects:  {\n" + objects + "}\nConnections:  {\n" +
           connections + "}\n";
}

// A mesh model with its geometry, whose polygons all take the model's one material.
void BinaryMesh(BinaryFbx& file, int64_t model, int64_t geometry, const std::vector<double>& vertices,
                const std::vector<int32_t>& polygons)
{
    // The model is named after its id, for example Mesh10.
    file.Open("Model", {LongProperty(model), ObjectName("Mesh" + std::to_string(model), "Model"), StringProperty("Mesh")})
        .Record("Version", {IntProperty(232)})
        .Close();
    // Nested records close innermost first: LayerElement, then Layer, then the Geometry record
    // itself, so the caller's Objects record is open again afterwards.
    file.Open("Geometry", {LongProperty(geometry), ObjectName("", "Geometry"), StringProperty("Mesh")})
        .Record("Vertices", {CompressedArray('d', vertices)})
        .Record("PolygonVertexIndex", {CompressedArray('i', polygons)})
        .Record("GeometryVersion", {IntProperty(124)})
        .Open("LayerElementMaterial", {IntProperty(0)})
        .Record("MappingInformationType", {StringProperty("AllSame")})
        .Record("ReferenceInformationType", {StringProperty("IndexToDirect")})
        .Record("Materials", {CompressedArray('i', std::vector<int32_t>{0})})
        .Close()
        .Open("Layer", {IntProperty(0)})
        .Open("LayerElement")
        .Record("Type", {StringProperty("LayerElementMaterial")})
        .Record("TypedIndex", {IntProperty(0)})
        .Close()
        .Close()
        .Close();
}

// Both meshes link to this one material.
constexpr int64_t kBinaryMaterial = 30;

}  // namespace

std::string BinaryTriangleMesh(size_t triangles, bool secondMesh)
{
    // A side x side grid of vertices holds 2 (side - 1)^2 triangles; the last row is cut short.
    const int32_t side = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(triangles) / 2.0))) + 1;
    // Example: 5 triangles give ceil(sqrt(2.5)) + 1 = 3, a 3 x 3 grid of 9 vertices 0.5 apart in x
    // and z, with room for 8 triangles. 0 triangles give side 1 and no polygons.
    std::vector<double> vertices;
    for (int32_t z = 0; z < side; ++z)
        for (int32_t x = 0; x < side; ++x) vertices.insert(vertices.end(), {x * 0.5, 0.0, z * 0.5});
    std::vector<int32_t> polygons;
    polygons.reserve(triangles * 3);
    // Each cell yields two triangles: corner, corner+1, corner+side+1, and corner, corner+side+1,
    // corner+side, with the last index inverted to close the polygon. Both loops and the inner
    // check stop at exactly triangles * 3 indices, so with 5 triangles the third cell gives only
    // its first.
    for (int32_t z = 0; z + 1 < side && polygons.size() < triangles * 3; ++z) {
        for (int32_t x = 0; x + 1 < side && polygons.size() < triangles * 3; ++x) {
            const int32_t corner = z * side + x;
            polygons.insert(polygons.end(), {corner, corner + 1, ~(corner + side + 1)});
            if (polygons.size() < triangles * 3) polygons.insert(polygons.end(), {corner, corner + side + 1, ~(corner + side)});
        }
    }
    BinaryFbx file;
    file.Open("FBXHeaderExtension").Record("FBXHeaderVersion", {IntProperty(1003)}).Record("FBXVersion", {IntProperty(7400)}).Close();
    file.Open("Objects");
    BinaryMesh(file, 10, 11, vertices, polygons);
    // The second mesh is a single triangle over three fixed vertices.
    if (secondMesh) BinaryMesh(file, 20, 21, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, ~2});
    file.Open("Material", {LongProperty(kBinaryMaterial), ObjectName("Gold", "Material"), StringProperty("")})
        .Record("ShadingModel", {StringProperty("lambert")})
        .Close();
    file.Close();
    file.Open("Connections");
    // The pairs are child, parent; parent 0 is the root.
    const std::pair<int64_t, int64_t> links[] = {{10, 0}, {11, 10}, {kBinaryMaterial, 10},
                                                 {20, 0}, {21, 20}, {kBinaryMaterial, 20}};
    for (const auto& [child, parent] : links) {
        // Without the second mesh, every link that touches model 20 or geometry 21 is dropped,
        // including the material's link to 20.
        if (!secondMesh && (child == 20 || child == 21 || parent == 20)) continue;
        file.Record("C", {StringProperty("OO"), LongProperty(child), LongProperty(parent)});
    }
    // This Close ends Connections; Objects was closed above.
    return file.Close().Bytes();
}

std::string TextFbxOfLayeredTexture(size_t links) { return TextFbxOfMeshesAndLayeredTexture(1, links); }

std::string TextFbxOfMeshesAndLayeredTexture(size_t count, size_t links)
{
    // Geometry ids run upward from 100, clear of the fixed ids 10 to 14.
    constexpr uint64_t kModel = 10, kFirstGeometry = 100;
    std::string objects = MeshModel(kModel, "Heart") + Material(12, "Gold") + LayeredTextureObjects();
    std::string connections = TextFbxConnection("OO", kModel, 0) + TextFbxConnection("OO", 12, kModel) + LayeredTextureLinks(links);
    for (size_t i = 0; i < count; ++i) {
        objects += TriangleGeometry(kFirstGeometry + i);
        // All geometries hang off the one model.
        connections += TextFbxConnection("OO", kFirstGeometry + i, kModel);
    }
    return Text(objects, connections);
}

std::string TextFbxOfDanglingConnections(size_t bytes)
{
    std::string connections;
    connections.reserve(bytes + 64);
    // Ids step by two, so no connection reuses an earlier id, and Objects declares none of them.
    // The loop stops after the first connection that reaches `bytes`, so the text overshoots by at
    // most one line.
    for (uint64_t id = 1000000; connections.size() < bytes; id += 2) connections += TextFbxConnection("OO", id, id + 1);
    return Text("", connections);
}

std::string TextFbxOfUnknownObjects(size_t bytes)
{
    std::string objects;
    objects.reserve(bytes + 128);
    // Same stopping rule as above, with one object of the unknown type per id.
    for (uint64_t id = 1000000; objects.size() < bytes; ++id)
        objects += "\tGadget: " + std::to_string(id) + ", \"Gadget::G\", \"\" {\n\t\tSize: 1,2,3\n\t}\n";
    return Text(objects, "");
}

std::string TextFbxOfSkinClusters(size_t clusters)
{
    constexpr uint64_t kModel = 10, kGeometry = 11, kSkin = 20, kFirstCluster = 1000000, kFirstBone = 2000000;
    const std::string identity = "*16 {\n\t\t\ta: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1\n\t\t}\n";
    // Ids: model 10, geometry 11, material 12 and skin 20; the skin deformer is linked to the
    // geometry below.
    std::string objects = MeshModel(kModel, "Body") + TriangleGeometry(kGeometry) + Material(12, "Skin") +
                          "\tDeformer: " + std::to_string(kSkin) + ", \"Deformer::Skin\", \"Skin\" {\n\t\tVersion: 101\n\t}\n";
    std::string connections = TextFbxConnection("OO", kModel, 0) + TextFbxConnection("OO", kGeometry, kModel) + TextFbxConnection("OO", 12, kModel) +
                              TextFbxConnection("OO", kSkin, kGeometry);
    for (size_t i = 0; i < clusters; ++i) {
        const std::string cluster = std::to_string(kFirstCluster + i), bone = std::to_string(kFirstBone + i);
        objects += "\tDeformer: " + cluster + ", \"SubDeformer::C" + cluster +
                   "\", \"Cluster\" {\n\t\tVersion: 100\n\t\tIndexes: *3 {\n\t\t\ta: 0,1,2\n\t\t}\n"
                   "\t\tWeights: *3 {\n\t\t\ta: 1,1,1\n\t\t}\n\t\tTransform: " +
                   identity + "\t\tTransformLink: " + identity + "\t}\n";
        objects += "\tModel: " + bone + ", \"Model::B" + bone + "\", \"LimbNode\" {\n\t\tVersion: 232\n\t}\n";
        // Each bone is linked to its own cluster and also to the root (0).
        connections += TextFbxConnection("OO", kFirstCluster + i, kSkin) + TextFbxConnection("OO", kFirstBone + i, kFirstCluster + i) +
                       TextFbxConnection("OO", kFirstBone + i, 0);
    }
    return Text(objects, connections);
}

std::string TextFbxOfMaterials(size_t count, size_t properties)
{
    constexpr uint64_t kModel = 10, kGeometry = 11, kFirstMaterial = 1000;
    // The geometry gets one polygon per material, each taking its own index; with count 0 it still
    // has one polygon, and no material is linked.
    std::string objects = MeshModel(kModel, "Body") + TriangleGeometry(kGeometry, count);
    std::string connections = TextFbxConnection("OO", kModel, 0) + TextFbxConnection("OO", kGeometry, kModel);
    for (size_t i = 0; i < count; ++i) {
        // Material ids start at 1000.
        objects += Material(kFirstMaterial + i, "M" + std::to_string(i), properties);
        connections += TextFbxConnection("OO", kFirstMaterial + i, kModel);
    }
    return Text(objects, connections);
}

}  // namespace testing_support
