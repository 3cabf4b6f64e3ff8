#include "fbx/FbxDocumentScan.h"

#include <algorithm>
#include <cmath>

#include "fbx/FbxSizeCheck.h"
#include "fbx/FbxSizeCheckReason.h"

namespace {

// The values of an element that the rules read: a connection's kind and two ids, a property's
// name and value (its fifth).
constexpr size_t kValuesKept = 5;
constexpr size_t kPropertyValue = 4;

bool IsString(const FbxValue& value, std::string_view expected)
{
    std::string_view text;
    return ReadFbxString(value, text) && text == expected;
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
uint64_t SaturatingMultiply(uint64_t a, uint64_t b) { return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b; }

}  // namespace

void FbxDocumentScan::Element(std::string_view name)
{
    m_element = name;
    m_values.clear();
    m_elementIsKept = false;
    m_elementIsKeyTime = false;
    m_countingKeys = false;
    switch (ParentBlock()) {
    case Block::NodeTemplateProperties:
        if (name == "P") ++m_nodeTemplateProperties;
        break;
    case Block::ModelProperties:
        if (name == "P") ++m_modelProperties[ParentObject()];
        break;
    case Block::Geometry: ++m_geometry.elements[name]; break;
    case Block::Curve:
        // The reader reads a curve's first KeyTime only.
        if (name == "KeyTime") m_elementIsKeyTime = m_curveKeys.try_emplace(ParentObject(), 0).second;
        break;
    case Block::KeyTime:
        // A text curve has as many keys as the first "a" of its KeyTime holds, whatever count the
        // KeyTime declares: the reader only reserves room for that many before it reads them all.
        if (name == "a") {
            m_countingKeys = true;
            m_open.back().block = Block::Other;
        }
        break;
    default: break;
    }
}

bool FbxDocumentScan::Value(const FbxValue& value)
{
    if (m_countingKeys) ++m_curveKeys[ParentObject()];
    // No rule reads past an element's first values.
    if (m_element.empty() || m_values.size() == kValuesKept) return true;
    m_values.push_back(value);
    return ElementValue(value);
}

// The rules that read an element's first values, given the value just read.
bool FbxDocumentScan::ElementValue(const FbxValue& value)
{
    const size_t index = m_values.size() - 1;
    switch (ParentBlock()) {
    case Block::Objects:
        // An object: its id first. The reader lists a stack's id once for every AnimationStack
        // element of that id, whichever it keeps, and builds the kept stack once per listing.
        if (index == 0 && ReadFbxId(value, m_elementObject)) {
            m_elementIsKept = Keep(m_elementObject, m_element);
            if (m_element == "AnimationStack") ++m_stackElements[m_elementObject];
        }
        break;
    case Block::Connections: {
        // A connection: its kind ("OO", "OP", ...), then the child's and the parent's ids; the
        // reader skips property-to-property links.
        uint64_t child = 0;
        uint64_t parent = 0;
        if (m_element == "C" && index == 2 && !IsString(m_values[0], "PP") && ReadFbxId(m_values[1], child) &&
            ReadFbxId(m_values[2], parent))
            m_connections.emplace_back(child, parent);
        break;
    }
    case Block::Curve: {
        // A binary KeyTime is an array whose count the size check has matched with its bytes.
        uint64_t keys = 0;
        if (m_elementIsKeyTime && index == 0 && value.type != 0 && ReadFbxArrayCount(value, keys)) {
            m_curveKeys[ParentObject()] = keys;
            m_elementIsKeyTime = false;
        }
        break;
    }
    case Block::LayerElement: {
        std::string_view type;
        if (m_element == "Type" && index == 0 && ReadFbxString(value, type)) m_geometry.references.push_back(type);
        break;
    }
    case Block::GlobalProperties:
        if (m_element == "P" && index == kPropertyValue && IsString(m_values[0], "CustomFrameRate"))
            return CheckFrameRate(value);
        break;
    default: break;
    }
    return true;
}

FbxDocumentScan::Block FbxDocumentScan::BlockOfElement() const
{
    const auto firstIs = [&](std::string_view text) { return !m_values.empty() && IsString(m_values[0], text); };
    const std::string_view name = m_element;
    switch (ParentBlock()) {
    case Block::Other:
        if (!m_open.empty()) return Block::Other;
        if (name == "Objects") return Block::Objects;
        if (name == "Connections") return Block::Connections;
        if (name == "Definitions") return Block::Definitions;
        if (name == "GlobalSettings") return Block::GlobalSettings;
        return Block::Other;
    case Block::Definitions: return name == "ObjectType" && firstIs("Model") ? Block::ModelDefinition : Block::Other;
    case Block::ModelDefinition:
        return name == "PropertyTemplate" && firstIs("FbxNode") ? Block::NodeTemplate : Block::Other;
    case Block::NodeTemplate: return name == "Properties70" ? Block::NodeTemplateProperties : Block::Other;
    case Block::GlobalSettings: return name == "Properties70" ? Block::GlobalProperties : Block::Other;
    case Block::Objects:
        // What an object the reader drops holds is never read.
        if (!m_elementIsKept) return Block::Other;
        if (name == "Model") return Block::Model;
        if (name == "Geometry") return Block::Geometry;
        if (name == "AnimationCurve") return Block::Curve;
        return Block::Other;
    case Block::Curve: return m_elementIsKeyTime ? Block::KeyTime : Block::Other;
    case Block::Model: return name == "Properties70" ? Block::ModelProperties : Block::Other;
    case Block::Geometry: return name == "Layer" ? Block::Layer : Block::Other;
    case Block::Layer: return name == "LayerElement" ? Block::LayerElement : Block::Other;
    default: return Block::Other;
    }
}

void FbxDocumentScan::Open()
{
    const Block block = BlockOfElement();
    const uint64_t object = m_elementIsKept ? m_elementObject : ParentObject();
    // A model with a property table of its own reads that table, not the template's.
    if (block == Block::ModelProperties) m_modelProperties.try_emplace(object, 0);
    if (block == Block::Geometry) m_geometry = {};
    m_open.push_back({block, object});
    m_element = {};
    m_countingKeys = false;
}

void FbxDocumentScan::Close()
{
    if (m_open.empty()) return;
    if (m_open.back().block == Block::Geometry) CountLayerLookups(m_open.back().object);
    m_open.pop_back();
    m_element = {};
    m_countingKeys = false;
}

// The reader reads the Objects block's elements in the order of their names, and in file order
// among equal names, and keeps the last it reads of each id. So an element of a name that sorts
// before the kept one's is dropped, and any other displaces it, with all it held.
bool FbxDocumentScan::Keep(uint64_t object, std::string_view kind)
{
    const auto [kept, isFirst] = m_kinds.try_emplace(object, kind);
    if (isFirst) return true;
    if (kind < kept->second) return false;
    kept->second = kind;
    m_modelProperties.erase(object);
    m_curveKeys.erase(object);
    m_layerLookups.erase(object);
    return true;
}

// For each layer reference, the reader scans every element of the type it names.
void FbxDocumentScan::CountLayerLookups(uint64_t object)
{
    uint64_t lookups = 0;
    for (const std::string_view type : m_geometry.references) {
        const auto found = m_geometry.elements.find(type);
        if (found != m_geometry.elements.end()) lookups = SaturatingAdd(lookups, found->second);
    }
    m_layerLookups[object] = {m_geometry.references.size(), lookups};
}

// Only once the whole file is read is it known which geometries the reader keeps.
bool FbxDocumentScan::CheckLayerLookups() const
{
    for (const auto& [object, layers] : m_layerLookups) {
        if (layers.lookups > kMaxFbxLayerLookups)
            return Refuse(m_reason,
                          "geometry %llu has %zu layer references over its layer elements, %llu lookups, "
                          "more than %llu",
                          Ull(object), layers.references, Ull(layers.lookups), Ull(kMaxFbxLayerLookups));
    }
    return true;
}

// The reader scales every animation time by the custom frame rate, read as a float.
bool FbxDocumentScan::CheckFrameRate(const FbxValue& value)
{
    float rate = 0.0f;
    if (!ReadFbxFloat(value, rate) || std::isfinite(rate)) return true;
    return Refuse(m_reason, "a custom frame rate of %s", std::isnan(rate) ? "nan" : rate > 0 ? "inf" : "-inf");
}

bool FbxDocumentScan::Finish()
{
    FbxNodeCosts costs;
    for (const auto& [object, kind] : m_kinds) {
        if (kind == "Geometry") costs[object] = kFbxMeshBytes;
        if (kind != "Model") continue;
        const auto own = m_modelProperties.find(object);
        costs[object] = kFbxNodeBytes + (own != m_modelProperties.end()
                                             ? own->second * kFbxNodePropertyBytes
                                             : m_nodeTemplateProperties * kFbxNodeTemplatePropertyBytes);
    }
    return CheckLayerLookups() && CheckFbxNodeTree(m_connections, costs, m_reason) && CheckAnimation();
}

// The keys the reader builds: every stack, once for every AnimationStack element of its id, merges,
// for every link of a layer to it, the curves of every curve node linked to that layer, once per
// link.
bool FbxDocumentScan::CheckAnimation() const
{
    const auto kindOf = [&](uint64_t id) {
        const auto found = m_kinds.find(id);
        return found != m_kinds.end() ? found->second : std::string_view();
    };
    // Keys reached through links of one kind of object to another, by the parent's id.
    const auto keysThrough = [&](std::string_view childKind, std::string_view parentKind,
                                 const std::unordered_map<uint64_t, uint64_t>& childKeys) {
        std::unordered_map<uint64_t, uint64_t> keys;
        for (const auto& [child, parent] : m_connections) {
            const auto found = childKeys.find(child);
            if (found == childKeys.end() || kindOf(child) != childKind || kindOf(parent) != parentKind) continue;
            keys[parent] = SaturatingAdd(keys[parent], found->second);
        }
        return keys;
    };
    const auto curveNodes = keysThrough("AnimationCurve", "AnimationCurveNode", m_curveKeys);
    const auto layers = keysThrough("AnimationCurveNode", "AnimationLayer", curveNodes);
    const auto stacks = keysThrough("AnimationLayer", "AnimationStack", layers);
    uint64_t keys = 0;
    for (const auto& [stack, stackKeys] : stacks)
        keys = SaturatingAdd(keys, SaturatingMultiply(stackKeys, m_stackElements.at(stack)));
    if (keys > kMaxFbxAnimationKeys)
        return Refuse(m_reason, "animation from which the reader would build %llu keys, more than %llu", Ull(keys),
                      Ull(kMaxFbxAnimationKeys));
    return true;
}
