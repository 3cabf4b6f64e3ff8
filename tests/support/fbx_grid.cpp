/*
 * Builds a square quad grid as plain arrays and writes it as binary FBX through BinaryFbx's
 * chained Open, Record and Close calls. MakeGrid fills positions, polygon indices, per-corner
 * normals and per-vertex UVs. BinaryGrid nests a header, then Objects holding a model, a geometry
 * with three layer elements and a Layer listing them, and a material. Last come the connections
 * that tie geometry and material to the model and the model to the root.
 */
#include "support/fbx_grid.h"

#include "support/binary_fbx.h"

namespace testing_support {

namespace {

// The mapping records every layer element starts with.
BinaryFbx& OpenLayerElement(BinaryFbx& file, const std::string& element, const std::string& name,
                            const std::string& mapping, const std::string& reference)
{
    // Returns the file with the element still open, so the caller records its arrays and then
    // closes it.
    return file.Open(element, {IntProperty(0)})
        .Record("Version", {IntProperty(101)})
        .Record("Name", {StringProperty(name)})
        .Record("MappingInformationType", {StringProperty(mapping)})
        .Record("ReferenceInformationType", {StringProperty(reference)});
}

BinaryFbx& LayerEntry(BinaryFbx& file, const std::string& element)
{
    // A Layer entry names an element by type and TypedIndex 0, matching the index 0 that
    // OpenLayerElement gives each element.
    return file.Open("LayerElement").Record("Type", {StringProperty(element)}).Record("TypedIndex", {IntProperty(0)}).Close();
}

BinaryFbx& Connect(BinaryFbx& file, int64_t child, int64_t parent)
{
    return file.Record("C", {StringProperty("OO"), LongProperty(child), LongProperty(parent)});
}

constexpr int64_t kModel = 10, kGeometry = 11, kMaterial = 12;

}  // namespace

Grid MakeGrid(int side)
{
    Grid grid;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            // Rows run along z: vertex index = z * side + x, so for side 3, vertex 5 sits at (1.0,
            // 0, 0.5).
            grid.vertices.insert(grid.vertices.end(), {x * 0.5, 0.0, z * 0.5});
            // UVs span 0 to (side - 1) / side and never reach 1.
            grid.uvs.insert(grid.uvs.end(), {double(x) / side, double(z) / side});
        }
    }
    for (int z = 0; z + 1 < side; ++z) {
        for (int x = 0; x + 1 < side; ++x) {
            const int32_t corner = z * side + x;
            const int32_t quad[] = {corner, corner + 1, corner + side + 1, corner + side};
            for (int i = 0; i < 4; ++i) {
                // The last corner of a polygon is stored as its bitwise complement.
                grid.polygonVertexIndex.push_back(i == 3 ? ~quad[i] : quad[i]);
                // The UV index is the vertex index, since UVs are stored one per vertex.
                grid.uvIndex.push_back(quad[i]);
                // Each of the quad's four corners gets its own upward normal, matching the
                // ByPolygonVertex mapping.
                grid.normals.insert(grid.normals.end(), {0.0, 1.0, 0.0});
            }
        }
    }
    return grid;
}

std::string BinaryGrid(const Grid& grid)
{
    BinaryFbx file;
    file.Open("FBXHeaderExtension").Record("FBXHeaderVersion", {IntProperty(1003)}).Record("FBXVersion", {IntProperty(7400)}).Close();
    // Objects stays open until the material is done, and the geometry until its layer is closed.
    file.Open("Objects");
    file.Open("Model", {LongProperty(kModel), ObjectName("Grid", "Model"), StringProperty("Mesh")})
        .Record("Version", {IntProperty(232)})
        .Close();
    file.Open("Geometry", {LongProperty(kGeometry), ObjectName("Grid", "Geometry"), StringProperty("Mesh")})
        .Record("Vertices", {CompressedArray('d', grid.vertices)})
        .Record("PolygonVertexIndex", {CompressedArray('i', grid.polygonVertexIndex)})
        .Record("GeometryVersion", {IntProperty(124)});
    OpenLayerElement(file, "LayerElementNormal", "", "ByPolygonVertex", "Direct")
        .Record("Normals", {CompressedArray('d', grid.normals)})
        .Close();
    OpenLayerElement(file, "LayerElementUV", "UVMap", "ByPolygonVertex", "IndexToDirect")
        .Record("UV", {CompressedArray('d', grid.uvs)})
        .Record("UVIndex", {CompressedArray('i', grid.uvIndex)})
        .Close();
    // One material index with AllSame mapping puts every polygon on material 0.
    OpenLayerElement(file, "LayerElementMaterial", "", "AllSame", "IndexToDirect")
        .Record("Materials", {CompressedArray('i', std::vector<int32_t>{0})})
        .Close();
    file.Open("Layer", {IntProperty(0)}).Record("Version", {IntProperty(100)});
    for (const char* element : {"LayerElementNormal", "LayerElementUV", "LayerElementMaterial"}) LayerEntry(file, element);
    file.Close().Close();   // the layer, the geometry
    file.Open("Material", {LongProperty(kMaterial), ObjectName("Gold", "Material"), StringProperty("")})
        .Record("ShadingModel", {StringProperty("lambert")})
        .Close();
    file.Close();   // the objects
    file.Open("Connections");
    // Each connection is (child, parent); 0 is the scene's root.
    Connect(file, kModel, 0);
    Connect(file, kGeometry, kModel);
    Connect(file, kMaterial, kModel);
    return file.Close().Bytes();
}

}  // namespace testing_support
