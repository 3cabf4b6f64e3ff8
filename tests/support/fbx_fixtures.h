// Small FBX files made in tests: a scene described in a few plain structures is built with the
// Assimp scene types and written with Assimp's FBX exporter as ASCII FBX 7.4 (the binary files of
// that exporter are not read back by its own importer).
#pragma once

#include <assimp/types.h>

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct FbxFixtureNode {
    std::string name;
    std::string parent;                 // empty: under the root
    aiVector3D translation{0, 0, 0};
    aiQuaternion rotation{1, 0, 0, 0};  // w, x, y, z
};

struct FbxFixtureBone {
    std::string name;                                // a node of that name must exist
    std::vector<std::pair<unsigned, float>> weights; // (vertex, weight)
};

// Triangles unless faceSizes says otherwise; one entry per polygon vertex. Positions that repeat
// may be merged by the writer.
struct FbxFixtureMesh {
    std::string node;                  // the node that holds the mesh (created under the root)
    std::vector<aiVector3D> positions;
    std::vector<unsigned> faceSizes;   // corners of each face in turn (2: a line); empty: triangles
    std::vector<aiVector3D> normals;   // empty: none
    std::vector<aiVector3D> uvs;       // empty: none
    std::vector<aiColor4D> colors;     // empty: none
    int material = 0;
    std::vector<FbxFixtureBone> bones;
};

struct FbxFixtureMaterial {
    std::string name;
    bool phong = false;
    FbxFixtureMaterial() = default;
    explicit FbxFixtureMaterial(std::string name) : name(std::move(name)) {}
    aiColor3D ambient{0.2f, 0.2f, 0.2f};
    aiColor3D diffuse{0.8f, 0.8f, 0.8f};
    bool hasSpecular = false;   // with phong: SpecularColor
    aiColor3D specular{0, 0, 0};
    std::vector<std::string> diffuseTextures;   // file names as stored in the file
    // Written into the material's properties as they stand, e.g.
    // P: "DiffuseFactor", "Number", "", "A", 0.5
    std::vector<std::string> extraProperties;
};

struct FbxFixtureChannel {
    std::string node;
    std::vector<std::pair<double, aiVector3D>> positions;    // (seconds, value)
    std::vector<std::pair<double, aiQuaternion>> rotations;  // (seconds, value)
};

struct FbxFixtureAnimation {
    double seconds = 1.0;   // the stack's span, from 0
    std::vector<FbxFixtureChannel> channels;
};

struct FbxFixtureScene {
    std::vector<FbxFixtureNode> nodes;
    std::vector<FbxFixtureMesh> meshes;
    std::vector<FbxFixtureMaterial> materials;   // at least one when there are meshes
    bool hasAnimation = false;
    FbxFixtureAnimation animation;
};

// Writes the scene to path; false (with the exporter's message on stderr) when it cannot.
bool WriteFbxFixture(const FbxFixtureScene& scene, const std::string& path);

// A triangle of three distinct corners at (x, y, z) offsets, facing -z.
FbxFixtureMesh TriangleMesh(const std::string& node, float x = 0, float y = 0, float z = 0);

}  // namespace testing_support
