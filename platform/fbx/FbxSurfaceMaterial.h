// A material of an imported scene: its name, whether it is of the Lambert family, its named
// properties with their values and connected file textures, and its shader implementation.
#pragma once

#include <string>
#include <vector>

struct aiMaterial;

struct FbxDouble3 {
    double mData[3] = {0.0, 0.0, 0.0};
};

// A named property of a material; invalid when the material has none of that name.
class FbxProperty {
public:
    FbxProperty() = default;
    FbxProperty(const aiMaterial* material, std::string name);

    bool IsValid() const { return m_valid; }
    FbxDouble3 GetDouble3() const { return m_value3; }
    double GetDouble() const { return m_value; }

    // The file textures connected to the property, in connection order. A name is looked up when
    // asked for: each lookup scans the material's properties, and a material may link thousands.
    int GetFileTextureCount() const { return static_cast<int>(m_fileCount); }
    const char* GetFileTextureRelativeName(int index) const;

private:
    const aiMaterial* m_material = nullptr;
    int m_textureType = 0;
    unsigned m_fileCount = 0;
    bool m_valid = false;
    FbxDouble3 m_value3;
    double m_value = 0.0;
    mutable std::string m_file;   // the last name asked for
};

// One entry of a shader implementation's binding table: the name of the material property that
// feeds a shader parameter ("Maya|DiffuseTexture").
struct FbxBindingTableEntry {
    std::string source;
    const char* GetSource() const { return source.c_str(); }
};

struct FbxImplementation {
    std::vector<FbxBindingTableEntry> rootTable;
};

class FbxSurfaceMaterial {
public:
    explicit FbxSurfaceMaterial(const aiMaterial* source);

    const char* GetName() const { return m_name.c_str(); }
    // True for Lambert materials and those derived from them (Phong).
    bool IsLambert() const { return m_lambert; }
    FbxProperty FindProperty(const char* name) const;
    // Levels of the name are separated by '|'.
    FbxProperty FindPropertyHierarchical(const char* name) const;
    // The implementation of that kind ("ImplementationCGFX"), or null.
    const FbxImplementation* GetImplementation(const char* kind) const;

    // How many properties the reader keeps for the material, and how many file textures it links
    // to them: what looking a property up scans.
    unsigned GetPropertyCount() const;
    unsigned GetFileTextureLinkCount() const;

private:
    const aiMaterial* m_source;
    std::string m_name;
    bool m_lambert = true;
};
