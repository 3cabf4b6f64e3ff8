// One mesh of an imported scene in the terms the mesh extraction reads: control points, polygon
// vertices (triangles after the import's triangulation), per-polygon-vertex normals, UVs and
// colours, the material of its node and its skins with their clusters.
#pragma once

#include <string>
#include <vector>

struct aiMesh;
class FbxNode;
class FbxScene;
class FbxSurfaceMaterial;

struct FbxVector4 {
    double mData[4] = {0.0, 0.0, 0.0, 0.0};
};

struct FbxVector2 {
    double mData[2] = {0.0, 0.0};
};

struct FbxColor {
    double mRed = 0.0;
    double mGreen = 0.0;
    double mBlue = 0.0;
    double mAlpha = 0.0;
};

// A vertex-colour layer element: how its colours map onto the mesh, its direct array (null when
// the file gives none) and its index array.
struct FbxLayerElementVertexColor {
    enum EMappingMode { eNone, eByControlPoint, eByPolygonVertex, eByPolygon, eAllSame };
    enum EReferenceMode { eDirect, eIndex, eIndexToDirect };

    EMappingMode mappingMode = eByPolygonVertex;
    EReferenceMode referenceMode = eIndexToDirect;
    const std::vector<FbxColor>* directArray = nullptr;
    std::vector<int> indexArray;

    EMappingMode GetMappingMode() const { return mappingMode; }
    EReferenceMode GetReferenceMode() const { return referenceMode; }
};

// One cluster of a skin: the bone node it links to and the control points it moves.
struct FbxCluster {
    FbxNode* link = nullptr;
    std::vector<int> controlPointIndices;
    std::vector<double> controlPointWeights;

    FbxNode* GetLink() const { return link; }
    int GetControlPointIndicesCount() const { return static_cast<int>(controlPointIndices.size()); }
    const int* GetControlPointIndices() const { return controlPointIndices.data(); }
    const double* GetControlPointWeights() const { return controlPointWeights.data(); }
};

struct FbxSkin {
    std::vector<FbxCluster> clusters;

    int GetClusterCount() const { return static_cast<int>(clusters.size()); }
    const FbxCluster* GetCluster(int index) const { return &clusters[static_cast<size_t>(index)]; }
};

class FbxMesh {
public:
    FbxMesh(FbxScene* scene, const aiMesh* source, FbxNode* node, FbxSurfaceMaterial* material);

    FbxScene* GetScene() const { return m_scene; }
    // The first node that holds the mesh (the root when none does).
    FbxNode* GetNode(int index = 0) const { return index == 0 ? m_node : nullptr; }

    int GetControlPointsCount() const;
    FbxVector4 GetControlPointAt(int index) const;

    int GetPolygonCount() const { return static_cast<int>(m_polygonVertices.size() / 3); }
    int GetPolygonVertexCount() const { return static_cast<int>(m_polygonVertices.size()); }
    // The control point of every polygon vertex, polygon after polygon.
    const int* GetPolygonVertices() const { return m_polygonVertices.data(); }

    void GetUVSetNames(std::vector<std::string>& names) const;
    // One UV per polygon vertex of the named set (the first set for null); false without it.
    bool GetPolygonVertexUVs(const char* setName, std::vector<FbxVector2>& uvs) const;
    // One normal per polygon vertex; false when the mesh has none.
    bool GetPolygonVertexNormals(std::vector<FbxVector4>& normals) const;

    int GetElementVertexColorCount() const { return m_colors.empty() ? 0 : 1; }
    const FbxLayerElementVertexColor* GetElementVertexColor(int index) const
    {
        return index == 0 && !m_colors.empty() ? &m_colorElement : nullptr;
    }

    // The material in the slot that the mesh's first material-layer entry names, on its node.
    FbxSurfaceMaterial* GetMaterial() const { return m_material; }

    int GetSkinCount() const { return static_cast<int>(m_skins.size()); }
    const FbxSkin* GetSkin(int index) const { return &m_skins[static_cast<size_t>(index)]; }

private:
    FbxScene* m_scene;
    const aiMesh* m_source;
    FbxNode* m_node;
    FbxSurfaceMaterial* m_material;
    std::vector<int> m_polygonVertices;
    std::vector<FbxColor> m_colors;
    FbxLayerElementVertexColor m_colorElement;
    std::vector<FbxSkin> m_skins;
};
