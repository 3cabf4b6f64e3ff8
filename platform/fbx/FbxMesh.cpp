/*
 * Presents one reader mesh as control points and triangles. The constructor builds the list of
 * kept triangle corners once, and UVs, normals and the colour layer's index array are all read
 * through that list. Each of them therefore has one entry per polygon vertex, in the same order.
 * Control points are read straight from the reader's vertex array, and skins are built once, with
 * one cluster for each bone whose node is found.
 */
#include "fbx/FbxMesh.h"

#include <assimp/mesh.h>

#include "fbx/FbxNode.h"
#include "fbx/FbxScene.h"

FbxMesh::FbxMesh(FbxScene* scene, const aiMesh* source, FbxNode* node, FbxSurfaceMaterial* material)
    : m_scene(scene), m_source(source), m_node(node), m_material(material)
{
    // Triangles only: after triangulation whatever has fewer corners is a point or a line, which
    // is not a polygon. Corners that name no vertex would read outside the arrays, so such a
    // face is dropped as well.
    m_polygonVertices.reserve(static_cast<size_t>(source->mNumFaces) * 3);
    for (unsigned f = 0; f < source->mNumFaces; ++f) {
        const aiFace& face = source->mFaces[f];
        if (face.mNumIndices != 3) continue;
        if (face.mIndices[0] >= source->mNumVertices || face.mIndices[1] >= source->mNumVertices ||
            face.mIndices[2] >= source->mNumVertices)
            continue;
        // Three entries per kept face, so GetPolygonCount's division is exact: five faces, one of
        // them a line, give twelve entries and four polygons.
        for (unsigned k = 0; k < 3; ++k) m_polygonVertices.push_back(static_cast<int>(face.mIndices[k]));
    }

    // The reader resolves every colour layer to one colour per vertex, which is a direct array
    // indexed by polygon vertex.
    if (source->mColors[0] != nullptr) {
        m_colors.resize(source->mNumVertices);
        for (unsigned v = 0; v < source->mNumVertices; ++v) {
            const aiColor4D& c = source->mColors[0][v];
            m_colors[v] = {c.r, c.g, c.b, c.a};
        }
        m_colorElement.directArray = &m_colors;
        // Copied after the face loop, so it lists only kept corners, each naming its control
        // point's colour in the array filled above.
        m_colorElement.indexArray = m_polygonVertices;
    }

    // The reader gives one skin per mesh, a cluster per bone, in the file's cluster order.
    if (source->mNumBones > 0) {
        FbxSkin skin;
        for (unsigned b = 0; b < source->mNumBones; ++b) {
            const aiBone* bone = source->mBones[b];
            if (bone == nullptr) continue;
            FbxCluster cluster;
            cluster.link = scene->FindNode(bone->mName.C_Str());
            if (cluster.link == nullptr) continue;   // a cluster without its bone moves nothing
            for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                // Out-of-range weights are dropped from both lists together, keeping indices and
                // weights paired.
                if (bone->mWeights[w].mVertexId >= source->mNumVertices) continue;
                cluster.controlPointIndices.push_back(static_cast<int>(bone->mWeights[w].mVertexId));
                cluster.controlPointWeights.push_back(bone->mWeights[w].mWeight);
            }
            // A cluster whose weights were all dropped is still kept, with no control points.
            skin.clusters.push_back(std::move(cluster));
        }
        m_skins.push_back(std::move(skin));
    }
}

int FbxMesh::GetControlPointsCount() const { return static_cast<int>(m_source->mNumVertices); }

FbxVector4 FbxMesh::GetControlPointAt(int index) const
{
    // No bounds check: index must lie below GetControlPointsCount().
    const aiVector3D& p = m_source->mVertices[index];
    FbxVector4 point;
    point.mData[0] = p.x;
    point.mData[1] = p.y;
    point.mData[2] = p.z;
    point.mData[3] = 1.0;
    return point;
}

void FbxMesh::GetUVSetNames(std::vector<std::string>& names) const
{
    names.clear();
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set) {
        if (m_source->mTextureCoords[set] == nullptr) continue;
        const aiString* name = m_source->mTextureCoordsNames != nullptr ? m_source->mTextureCoordsNames[set] : nullptr;
        // Slots without coordinates are skipped, and an unnamed filled slot is called after its
        // number, so slot 2 becomes UVSet2.
        names.push_back(name != nullptr && name->length > 0 ? std::string(name->C_Str()) : "UVSet" + std::to_string(set));
    }
}

bool FbxMesh::GetPolygonVertexUVs(const char* setName, std::vector<FbxVector2>& uvs) const
{
    uvs.clear();
    std::vector<std::string> names;
    GetUVSetNames(names);
    unsigned found = AI_MAX_NUMBER_OF_TEXTURECOORDS;
    for (unsigned set = 0, named = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set) {
        if (m_source->mTextureCoords[set] == nullptr) continue;
        // named counts filled slots only, which keeps it in step with the names list; a null name
        // takes the first filled slot.
        if (setName == nullptr || names[named] == setName) {
            found = set;
            break;
        }
        ++named;
    }
    // No match leaves uvs empty.
    if (found == AI_MAX_NUMBER_OF_TEXTURECOORDS) return false;
    uvs.resize(m_polygonVertices.size());
    for (size_t i = 0; i < m_polygonVertices.size(); ++i) {
        // Corners were checked against the vertex count in the constructor, so every lookup stays
        // inside the set's per-vertex array.
        const aiVector3D& uv = m_source->mTextureCoords[found][m_polygonVertices[i]];
        uvs[i].mData[0] = uv.x;
        uvs[i].mData[1] = uv.y;
    }
    return true;
}

bool FbxMesh::GetPolygonVertexNormals(std::vector<FbxVector4>& normals) const
{
    normals.clear();
    if (m_source->mNormals == nullptr) return false;
    normals.resize(m_polygonVertices.size());
    for (size_t i = 0; i < m_polygonVertices.size(); ++i) {
        const aiVector3D& n = m_source->mNormals[m_polygonVertices[i]];
        normals[i].mData[0] = n.x;
        normals[i].mData[1] = n.y;
        normals[i].mData[2] = n.z;
    }
    return true;
}
