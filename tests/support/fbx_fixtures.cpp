/*
 * Builds a small Assimp scene from the fixture structures, writes it with Assimp's ASCII FBX
 * exporter, then edits the written text. WriteFbxFixture adds nodes first, in list order, then
 * meshes from BuildMesh, each attached to its named node. It then adds materials from
 * BuildMaterial and, when asked, one animation whose channels come from BuildChannel. Every object
 * hangs off one aiScene held by a unique_ptr, whose destructor releases them. Once the file is
 * written, EditText reopens it to drop layer entries that name absent elements and to add phong
 * shading, specular colour and raw property lines.
 */
#include "support/fbx_fixtures.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>

namespace testing_support {

namespace {

// Copies into a new[] array, the form in which Assimp's structures hold their arrays; an empty
// vector gives a zero-length array.
template <class T>
T* CopyArray(const std::vector<T>& values)
{
    T* array = new T[values.size()];
    for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
    return array;
}

aiMesh* BuildMesh(const FbxFixtureMesh& source)
{
    auto* mesh = new aiMesh();
    mesh->mName = source.node;
    mesh->mMaterialIndex = static_cast<unsigned>(source.material);
    mesh->mNumVertices = static_cast<unsigned>(source.positions.size());
    mesh->mVertices = CopyArray(source.positions);
    if (!source.normals.empty()) mesh->mNormals = CopyArray(source.normals);
    if (!source.uvs.empty()) {
        mesh->mTextureCoords[0] = CopyArray(source.uvs);
        // Only u and v of each uv vector count; the third component is ignored.
        mesh->mNumUVComponents[0] = 2;
    }
    if (!source.colors.empty()) mesh->mColors[0] = CopyArray(source.colors);
    std::vector<unsigned> faceSizes = source.faceSizes;
    // Without face sizes the vertices are cut into triangles of consecutive corners: 7 positions
    // give 2 triangles, and the seventh vertex is in none.
    if (faceSizes.empty()) faceSizes.assign(mesh->mNumVertices / 3, 3);
    mesh->mNumFaces = static_cast<unsigned>(faceSizes.size());
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    // Faces take vertices strictly in order, so positions list each polygon's corners in turn:
    // sizes {4, 3} give a quad of vertices 0 to 3 and a triangle of 4 to 6.
    for (unsigned f = 0, corner = 0; f < mesh->mNumFaces; ++f) {
        const unsigned size = faceSizes[f];
        mesh->mFaces[f].mNumIndices = size;
        mesh->mFaces[f].mIndices = new unsigned[size];
        for (unsigned k = 0; k < size; ++k) mesh->mFaces[f].mIndices[k] = corner++;
        // The types gather one flag per face size met, so a mix of triangles and quads sets both
        // TRIANGLE and POLYGON.
        mesh->mPrimitiveTypes |= size == 1   ? aiPrimitiveType_POINT
                                 : size == 2 ? aiPrimitiveType_LINE
                                 : size == 3 ? aiPrimitiveType_TRIANGLE
                                             : aiPrimitiveType_POLYGON;
    }
    // Weights name vertices by their index in positions; with no bones, mNumBones stays 0.
    if (!source.bones.empty()) {
        mesh->mNumBones = static_cast<unsigned>(source.bones.size());
        mesh->mBones = new aiBone*[mesh->mNumBones];
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            auto* bone = new aiBone();
            bone->mName = source.bones[b].name;
            bone->mNumWeights = static_cast<unsigned>(source.bones[b].weights.size());
            bone->mWeights = new aiVertexWeight[bone->mNumWeights];
            for (unsigned w = 0; w < bone->mNumWeights; ++w)
                bone->mWeights[w] = aiVertexWeight(source.bones[b].weights[w].first, source.bones[b].weights[w].second);
            mesh->mBones[b] = bone;
        }
    }
    return mesh;
}

aiMaterial* BuildMaterial(const FbxFixtureMaterial& source)
{
    auto* material = new aiMaterial();
    aiString name(source.name);
    material->AddProperty(&name, AI_MATKEY_NAME);
    // Gouraud here is the writer's Lambert; phong becomes real only through EditText's edit of the
    // shading model.
    int model = source.phong ? aiShadingMode_Phong : aiShadingMode_Gouraud;
    material->AddProperty(&model, 1, AI_MATKEY_SHADING_MODEL);
    material->AddProperty(&source.ambient, 1, AI_MATKEY_COLOR_AMBIENT);
    material->AddProperty(&source.diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    if (source.hasSpecular) material->AddProperty(&source.specular, 1, AI_MATKEY_COLOR_SPECULAR);
    // Each texture takes its own diffuse slot, numbered 0, 1, ... in list order.
    for (size_t i = 0; i < source.diffuseTextures.size(); ++i) {
        aiString file(source.diffuseTextures[i]);
        material->AddProperty(&file, AI_MATKEY_TEXTURE_DIFFUSE(static_cast<unsigned>(i)));
    }
    return material;
}

aiNodeAnim* BuildChannel(const FbxFixtureChannel& source)
{
    auto* channel = new aiNodeAnim();
    channel->mNodeName = source.node;
    // The writer stores key times as seconds whatever the ticks per second say.
    channel->mNumPositionKeys = static_cast<unsigned>(source.positions.size());
    channel->mPositionKeys = new aiVectorKey[channel->mNumPositionKeys];
    for (unsigned k = 0; k < channel->mNumPositionKeys; ++k)
        channel->mPositionKeys[k] = aiVectorKey(source.positions[k].first, source.positions[k].second);
    // A channel always has a rotation key: the importer cannot read a curve without keys.
    std::vector<std::pair<double, aiQuaternion>> rotations = source.rotations;
    // An empty rotation list becomes one identity key at 0 seconds.
    if (rotations.empty()) rotations.emplace_back(0.0, aiQuaternion());
    channel->mNumRotationKeys = static_cast<unsigned>(rotations.size());
    channel->mRotationKeys = new aiQuatKey[channel->mNumRotationKeys];
    for (unsigned k = 0; k < channel->mNumRotationKeys; ++k)
        channel->mRotationKeys[k] = aiQuatKey(rotations[k].first, rotations[k].second);
    // Scale is always one identity key at 0, so the fixtures cannot animate scale.
    channel->mNumScalingKeys = 1;
    channel->mScalingKeys = new aiVectorKey[1]{aiVectorKey(0.0, aiVector3D(1, 1, 1))};
    return channel;
}

// Mends the writer's text: the writer knows only Lambert materials with ambient and diffuse
// colours (the rest is edited into the material's text), and it names layers that are not there.
bool EditText(const std::vector<FbxFixtureMaterial>& materials, const std::string& path)
{
    // The whole file is read into memory, edited as a string, and written back over path at the
    // end.
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    // The writer lists normal, colour and UV layers in every mesh's layer table, also for meshes
    // that have none; such a dangling entry is an error to the importer, so it goes.
    for (const char* kind : {"LayerElementNormal", "LayerElementColor", "LayerElementUV"}) {
        // The exact text of a layer-table entry at the writer's three-tab indent; nothing with
        // other spacing matches.
        const std::string dangling =
            std::string("\t\t\tLayerElement:  {\n\t\t\t\tType: \"") + kind + "\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n";
        // After an erase the search resumes at the same position, because the following text has
        // moved up into it.
        for (size_t at = text.find(dangling); at != std::string::npos; at = text.find(dangling, at)) {
            // The entry belongs to the nearest Geometry header before it. If that geometry defines
            // this element kind before the entry, the entry is real, so it is kept and the search
            // moves past it.
            const size_t geometry = text.rfind("\tGeometry: ", at);
            const size_t element = text.find(std::string(kind) + ": 0 {", geometry == std::string::npos ? 0 : geometry);
            if (element != std::string::npos && element < at) {
                at += dangling.size();
                continue;
            }
            text.erase(at, dangling.size());
        }
    }
    // Each material gets its extra lines in order, plus SpecularColor when it is phong and has
    // specular; a lambert material with no lines is left as written.
    for (const FbxFixtureMaterial& material : materials) {
        std::vector<std::string> lines = material.extraProperties;
        if (material.phong && material.hasSpecular) {
            std::ostringstream line;
            line << "P: \"SpecularColor\", \"Color\", \"\", \"A\", " << material.specular.r << ", "
                 << material.specular.g << ", " << material.specular.b;
            lines.push_back(line.str());
        }
        if (!material.phong && lines.empty()) continue;
        // Only the first material object of that name is edited, and a name missing from the text
        // fails the whole write.
        const size_t at = text.find("\"Material::" + material.name + "\"");
        if (at == std::string::npos) return false;
        if (material.phong) {
            const size_t model = text.find("ShadingModel: \"lambert\"", at);
            if (model == std::string::npos) return false;
            text.replace(model, 24, "ShadingModel: \"phong\"");
        }
        // Lines go just after the opening line of the first Properties70 block past the material's
        // name, 17 characters in, at three tabs.
        const size_t properties = text.find("Properties70:  {\n", at);
        if (properties == std::string::npos) return false;
        std::string inserted;
        for (const std::string& line : lines) inserted += "\t\t\t" + line + "\n";
        text.insert(properties + 17, inserted);
    }
    std::ofstream(path, std::ios::binary) << text;
    return true;
}

}  // namespace

bool WriteFbxFixture(const FbxFixtureScene& fixture, const std::string& path)
{
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("RootNode");
    std::map<std::string, aiNode*> nodes;
    // Nodes get identity scale. A parent must already be in the map, or nodes.at throws, so
    // fixture.nodes must list parents before children.
    const auto addNode = [&](const FbxFixtureNode& description) {
        auto* node = new aiNode(description.name);
        node->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), description.rotation, description.translation);
        aiNode* parent = description.parent.empty() ? scene->mRootNode : nodes.at(description.parent);
        parent->addChildren(1, &node);
        nodes[description.name] = node;
    };
    for (const FbxFixtureNode& node : fixture.nodes) addNode(node);

    scene->mNumMeshes = static_cast<unsigned>(fixture.meshes.size());
    scene->mMeshes = new aiMesh*[scene->mNumMeshes];
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const FbxFixtureMesh& mesh = fixture.meshes[i];
        scene->mMeshes[i] = BuildMesh(mesh);
        // A mesh on an unknown node creates that node under the root with no offset or rotation;
        // later meshes may reuse it.
        if (nodes.find(mesh.node) == nodes.end()) addNode({mesh.node, "", {0, 0, 0}, {1, 0, 0, 0}});
        aiNode* holder = nodes.at(mesh.node);
        // The node's mesh list grows by one per mesh: meshes 0 and 2 on the same node leave it the
        // list {0, 2}.
        auto* list = new unsigned[holder->mNumMeshes + 1];
        for (unsigned k = 0; k < holder->mNumMeshes; ++k) list[k] = holder->mMeshes[k];
        list[holder->mNumMeshes] = i;
        delete[] holder->mMeshes;
        holder->mMeshes = list;
        ++holder->mNumMeshes;
    }

    std::vector<FbxFixtureMaterial> materials = fixture.materials;
    // With no materials, one lambert material named Default is made, so a mesh's index 0 refers to
    // something; EditText receives it too but leaves it alone.
    if (materials.empty()) materials.emplace_back("Default");
    scene->mNumMaterials = static_cast<unsigned>(materials.size());
    scene->mMaterials = new aiMaterial*[scene->mNumMaterials];
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) scene->mMaterials[i] = BuildMaterial(materials[i]);

    if (fixture.hasAnimation) {
        scene->mNumAnimations = 1;
        scene->mAnimations = new aiAnimation*[1];
        auto* animation = new aiAnimation();
        animation->mName = "Take";
        // One tick per second makes key times and the duration read directly as seconds.
        animation->mTicksPerSecond = 1.0;
        animation->mDuration = fixture.animation.seconds;
        animation->mNumChannels = static_cast<unsigned>(fixture.animation.channels.size());
        animation->mChannels = new aiNodeAnim*[animation->mNumChannels];
        for (unsigned c = 0; c < animation->mNumChannels; ++c)
            animation->mChannels[c] = BuildChannel(fixture.animation.channels[c]);
        scene->mAnimations[0] = animation;
    }

    Assimp::Exporter exporter;
    // "fbxa" is the exporter's id for ASCII FBX.
    if (exporter.Export(scene.get(), "fbxa", path) != AI_SUCCESS) {
        std::fprintf(stderr, "FBX fixture %s: %s\n", path.c_str(), exporter.GetErrorString());
        return false;
    }
    // EditText's false means a material or its properties could not be found in the written text.
    return EditText(materials, path);
}

FbxFixtureMesh TriangleMesh(const std::string& node, float x, float y, float z)
{
    FbxFixtureMesh mesh;
    mesh.node = node;
    // Corners (x,y,z), (x,y+1,z), (x+1,y,z), each with UV (0,0), (0,1), (1,0) in turn.
    mesh.positions = {{x, y, z}, {x, y + 1, z}, {x + 1, y, z}};
    mesh.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    mesh.uvs = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    return mesh;
}

}  // namespace testing_support
