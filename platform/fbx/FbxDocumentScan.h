// What the reader builds from a file's objects, templates and links, gathered while the size
// checks walk the file (text and binary alike hand it each element, value and block) and bounded
// at the costs measured for the reader: the node tree the connections make, the animation keys
// that stacks, layers, curve nodes and curves multiply, the lookups of a mesh's layers, and the
// frame rate that animation times are scaled by. Of the objects that share an id, only the one the
// reader keeps counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fbx/FbxNodeTreeCheck.h"
#include "fbx/FbxValue.h"

class FbxDocumentScan {
public:
    explicit FbxDocumentScan(std::string& reason) : m_reason(reason) {}

    // Value and Finish return false, with the reason set, as soon as the file is refused.
    // A new element of the block being read (the top level at first).
    void Element(std::string_view name);
    // The next value of that element.
    bool Value(const FbxValue& value);
    // The element's own elements follow, up to the matching Close.
    void Open();
    void Close();
    // After the last element: the rules that need the whole file.
    bool Finish();

private:
    // The blocks whose elements matter to the rules.
    enum class Block {
        Other,
        Objects,
        Connections,
        Definitions,
        ModelDefinition,         // Definitions' ObjectType "Model"
        NodeTemplate,            // its PropertyTemplate "FbxNode"
        NodeTemplateProperties,  // that template's Properties70
        GlobalSettings,
        GlobalProperties,
        Model,
        ModelProperties,
        Geometry,
        Layer,
        LayerElement,
        Curve,
        KeyTime,                 // a text curve's first KeyTime, until its first "a"
    };
    struct Frame {
        Block block;
        uint64_t object;   // the object the block belongs to, under Objects
    };
    struct Geometry {
        std::unordered_map<std::string_view, uint64_t> elements;   // its elements by name
        std::vector<std::string_view> references;                   // the types its layers name
    };
    struct LayerLookups {
        size_t references;
        uint64_t lookups;
    };

    Block ParentBlock() const { return m_open.empty() ? Block::Other : m_open.back().block; }
    uint64_t ParentObject() const { return m_open.empty() ? 0 : m_open.back().object; }
    Block BlockOfElement() const;
    bool ElementValue(const FbxValue& value);
    bool Keep(uint64_t object, std::string_view kind);
    void CountLayerLookups(uint64_t object);
    bool CheckLayerLookups() const;
    bool CheckFrameRate(const FbxValue& value);
    bool CheckAnimation() const;

    std::string& m_reason;
    std::vector<Frame> m_open;          // the open blocks, outermost first
    std::string_view m_element;         // the element being read
    std::vector<FbxValue> m_values;     // its first values, as far as the rules need them
    uint64_t m_elementObject = 0;       // its id, when it is an object
    bool m_elementIsKept = false;       // it is the object of its id that the reader keeps, so far
    bool m_elementIsKeyTime = false;    // it is the first KeyTime of the curve being read
    bool m_countingKeys = false;        // its values are the keys of the curve being read

    // What the objects the reader keeps hold, by id.
    std::unordered_map<uint64_t, std::string_view> m_kinds;       // their element names
    std::unordered_map<uint64_t, uint64_t> m_modelProperties;     // models with a table of their own
    std::unordered_map<uint64_t, uint64_t> m_curveKeys;           // curves, once their KeyTime is met
    std::unordered_map<uint64_t, LayerLookups> m_layerLookups;    // geometries
    std::unordered_map<uint64_t, uint64_t> m_stackElements;       // AnimationStack elements, kept or not
    uint64_t m_nodeTemplateProperties = 0;
    std::vector<FbxConnection> m_connections;
    Geometry m_geometry;                // the geometry being read
};
