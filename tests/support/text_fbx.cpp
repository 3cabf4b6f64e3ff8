/*
 * Builds text FBX files as strings for reader tests. Each TextFbxOf builder starts with the header
 * line and header block, then writes an Objects block and a Connections block, which small local
 * helpers assemble from property tables, node templates and null models. The With and Replaced
 * helpers edit a finished file's text afterwards. The link shapes Star, Chain and Lattice supply
 * the (child, parent) lists that TextFbxOfNullModels turns into objects and connections.
 */
#include "support/text_fbx.h"

#include <set>

namespace testing_support {

std::string Repeated(const std::string& text, size_t times)
{
    std::string out;
    // Reserving the full length first lets the loop append without reallocating.
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

std::string TextFbxNested(size_t depth, const std::string& inside)
{
    // For example, depth 2 with inside "x" gives the header followed by "a:{a:{x}}".
    return kTextFbxHeader + Repeated("a:{", depth) + inside + std::string(depth, '}');
}

FbxLinks Star(uint64_t count)
{
    FbxLinks links;
    // For example, Star(3) gives (1,0), (2,0), (3,0).
    for (uint64_t i = 1; i <= count; ++i) links.emplace_back(i, 0);
    return links;
}

FbxLinks Chain(uint64_t length)
{
    FbxLinks links;
    // For example, Chain(3) gives (1,0), (2,1), (3,2).
    for (uint64_t i = 1; i <= length; ++i) links.emplace_back(i, i - 1);
    return links;
}

FbxLinks Lattice(uint64_t levels)
{
    // Level 0 is objects 1 and 2 under the root, and each later level links two new objects to
    // both objects of the level before. Levels 2 gives (3,1), (3,2), (4,1), (4,2), so object 4 is
    // reached by two paths. Any value below 2 leaves only the first level.
    FbxLinks links{{1, 0}, {2, 0}};
    for (uint64_t level = 1; level < levels; ++level) {
        for (uint64_t child : {2 * level + 1, 2 * level + 2})
            for (uint64_t parent : {2 * level - 1, 2 * level}) links.emplace_back(child, parent);
    }
    return links;
}

namespace {


// A property table of `count` properties, its lines indented by `indent`.
std::string Properties(size_t count, const std::string& indent)
{
    std::string text = indent + "Properties70:  {\n";
    for (size_t i = 0; i < count; ++i)
        text += indent + "\tP: \"Setting" + std::to_string(i) + "\", \"Vector3D\", \"Vector\", \"\",0,0,0\n";
    return text + indent + "}\n";
}

std::string NodeTemplate(size_t properties)
{
    // The template sits under the Model object type, with its property lines indented three tabs.
    return "Definitions:  {\n\tObjectType: \"Model\" {\n\t\tPropertyTemplate: \"FbxNode\" {\n" +
           Properties(properties, "\t\t\t") + "\t\t}\n\t}\n}\n";
}

std::string Model(uint64_t id, const char* kind = "Null", const std::string& inside = "")
{
    const std::string name = std::to_string(id);
    // The id is both the object's number and the suffix of its name, so model 7 is written as
    // "Model::N7" with kind "Null" unless another kind is given.
    return "\tModel: " + name + ", \"Model::N" + name + "\", \"" + kind + "\" {\n\t\tVersion: 232\n" + inside + "\t}\n";
}


std::string Values(size_t count, const std::string& first, const std::string& step)
{
    // For example, a count of 3 with first "0" and step "0" gives "0,0,0", and a count of 0 gives
    // an empty string.
    return count == 0 ? std::string() : first + Repeated("," + step, count - 1);
}

}  // namespace

std::string TextFbxOfNullModels(const FbxLinks& links, size_t templateProperties)
{
    std::set<uint64_t> objects;
    // The set removes duplicate ids and sorts them, so each object is written once, in ascending
    // order, however often the links name it.
    for (const auto& [child, parent] : links) objects.insert({child, parent});
    // The root is never written as an object.
    objects.erase(0);
    std::string text = kTextFbxHeader + std::string(kTextFbxHeaderExtension);
    if (templateProperties > 0) text += NodeTemplate(templateProperties);
    text += "Objects:  {\n";
    for (const uint64_t id : objects) text += Model(id);
    text += "}\nConnections:  {\n";
    // Links are written in the order given, duplicates included.
    for (const auto& [child, parent] : links) text += TextFbxConnection("OO", child, parent);
    return text + "}\n";
}

std::string TextFbxConnection(const char* kind, uint64_t child, uint64_t parent, const std::string& property)
{
    // For example, kind "OP" with child 30, parent 10 and property "Lcl Translation" gives the
    // line C: "OP",30,10, "Lcl Translation".
    return "\tC: \"" + std::string(kind) + "\"," + std::to_string(child) + "," + std::to_string(parent) +
           (property.empty() ? "" : ", \"" + property + "\"") + "\n";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
    // again.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

std::string WithRootWrittenAs(const std::string& text, const std::string& id)
{
    // Each root link ends in ",0" and a newline, and that whole match is rewritten.
    return Replaced(text, ",0\n", "," + id + "\n");
}

std::string WithChildIdsTrailedBy(std::string text, const std::string& tail)
{
    const std::string link = "C: \"OO\",";
    for (size_t at = 0; (at = text.find(link, at)) != std::string::npos;) {
        at += link.size();
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        text.insert(at, tail);
    }
    return text;
}

std::string WithObject(const std::string& text, const std::string& name, uint64_t id, Place place, size_t count)
{
    const std::string object = "\t" + name + ": " + std::to_string(id) + ", \"" + name + "::\", \"\" {\n\t}\n";
    const std::string objects = "Objects:  {\n";
    // First inserts just after the Objects block's opening line; Last inserts before the brace
    // that closes the Objects block, just ahead of Connections.
    const size_t at = place == Place::First ? text.find(objects) + objects.size() : text.find("}\nConnections:");
    return text.substr(0, at) + Repeated(object, count) + text.substr(at);
}

std::string TextFbxOfTwinModels(size_t firstProperties, size_t secondProperties)
{
    // A count of 0 gives the model no property table at all, not an empty one.
    const auto table = [](size_t properties) { return properties > 0 ? Properties(properties, "\t\t") : ""; };
    // Both models use id 1, so the file declares one id twice and links it once to the root.
    return kTextFbxHeader + std::string(kTextFbxHeaderExtension) + "Objects:  {\n" + Model(1, "Null", table(firstProperties)) +
           Model(1, "Null", table(secondProperties)) + "}\nConnections:  {\n" + TextFbxConnection("OO", 1, 0) + "}\n";
}

std::string TextFbxOfMeshesUnderOneModel(size_t count)
{
    // The model is 10 and the meshes are 100, 101 and so on, so ids stay distinct for any count
    // below 90 meshes.
    constexpr uint64_t kModel = 10, kFirstGeometry = 100;
    std::string text = kTextFbxHeader + std::string(kTextFbxHeaderExtension) + "Objects:  {\n" + Model(kModel);
    // Each geometry holds three points and one triangle over them.
    for (size_t i = 0; i < count; ++i)
        text += "\tGeometry: " + std::to_string(kFirstGeometry + i) +
                ", \"Geometry::\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n\t\t}\n"
                "\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n\t}\n";
    text += "}\nConnections:  {\n" + TextFbxConnection("OO", kModel, 0);
    // Every geometry is linked under the one model; a count of 0 leaves the model with no meshes.
    for (size_t i = 0; i < count; ++i) text += TextFbxConnection("OO", kFirstGeometry + i, kModel);
    return text + "}\n";
}

std::string TextFbxOfAnimation(size_t stacks, size_t curveNodeLinks, size_t keys, std::optional<size_t> declaredKeys)
{
    constexpr uint64_t kModel = 10, kLayer = 20, kCurveNode = 30, kCurve = 40, kFirstStack = 100;
    std::string text = kTextFbxHeader + std::string(kTextFbxHeaderExtension) + "Objects:  {\n" + Model(kModel);
    for (size_t i = 0; i < stacks; ++i) {
        const std::string id = std::to_string(kFirstStack + i);
        text += "\tAnimationStack: " + id + ", \"AnimStack::Take" + id + "\", \"\" {\n\t}\n";
    }
    text += "\tAnimationLayer: " + std::to_string(kLayer) + ", \"AnimLayer::Base\", \"\" {\n\t}\n";
    text += "\tAnimationCurveNode: " + std::to_string(kCurveNode) + ", \"AnimCurveNode::T\", \"\" {\n\t}\n";
    // One key a frame at 60 frames a second, in the file's time units.
    std::string times;
    for (size_t i = 0; i < keys; ++i) times += (i > 0 ? "," : "") + std::to_string(i * 769769300ull);
    // Both arrays declare the same count, which can differ from the number of values they hold.
    const std::string count = std::to_string(declaredKeys.value_or(keys));
    text += "\tAnimationCurve: " + std::to_string(kCurve) + ", \"AnimCurve::\", \"\" {\n\t\tKeyTime: *" + count +
            " {\n\t\t\ta: " + times + "\n\t\t}\n\t\tKeyValueFloat: *" + count + " {\n\t\t\ta: " +
            Values(keys, "0", "0") + "\n\t\t}\n\t}\n}\nConnections:  {\n";
    text += TextFbxConnection("OO", kModel, 0);
    // With 2 stacks, layer 20 is linked under stacks 100 and 101.
    for (size_t i = 0; i < stacks; ++i) text += TextFbxConnection("OO", kLayer, kFirstStack + i);
    // The same curve node to layer link line is repeated `curveNodeLinks` times.
    text += Repeated(TextFbxConnection("OO", kCurveNode, kLayer), curveNodeLinks);
    // The curve node drives the model's translation, and the curve feeds the node's X channel.
    text += TextFbxConnection("OP", kCurveNode, kModel, "Lcl Translation") + TextFbxConnection("OP", kCurve, kCurveNode, "d|X");
    return text + "}\n";
}

std::string TextFbxOfLayeredMesh(size_t elements, size_t references)
{
    std::string text = kTextFbxHeader + std::string(kTextFbxHeaderExtension) + "Objects:  {\n" + Model(10, "Mesh") +
                       "\tGeometry: 11, \"Geometry::\", \"Mesh\" {\n\t\tVertices: *9 {\n\t\t\ta: 0,0,0,1,0,0,0,1,0\n"
                       "\t\t}\n\t\tPolygonVertexIndex: *3 {\n\t\t\ta: 0,1,-3\n\t\t}\n";
    for (size_t i = 0; i < elements; ++i)
        text += "\t\tLayerElementUV: " + std::to_string(i) +
                " {\n\t\t\tMappingInformationType: \"ByPolygonVertex\"\n\t\t\tReferenceInformationType: \"Direct\"\n"
                "\t\t\tUV: *6 {\n\t\t\t\ta: 0,0,1,0,0,1\n\t\t\t}\n\t\t}\n";
    for (size_t i = 0; i < references; ++i)
        text += "\t\tLayer: " + std::to_string(i) +
                " {\n\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementUV\"\n\t\t\t\tTypedIndex: " +
                std::to_string(elements > 0 ? i % elements : 0) + "\n\t\t\t}\n\t\t}\n";
    // The first closing brace ends the Geometry block and the next ends Objects.
    return text + "\t}\n}\nConnections:  {\n" + TextFbxConnection("OO", 10, 0) + TextFbxConnection("OO", 11, 10) + "}\n";
}

std::string TextFbxOfFrameRate(const std::string& rate)
{
    // The rate is inserted exactly as given, with nothing checked, so tests can write malformed or
    // extreme values.
    return kTextFbxHeader + std::string(kTextFbxHeaderExtension) +
           "GlobalSettings:  {\n\tVersion: 1000\n\tProperties70:  {\n\t\tP: \"TimeMode\", \"enum\", \"\", \"\",14\n"
           "\t\tP: \"CustomFrameRate\", \"double\", \"Number\", \"\"," +
           rate + "\n\t}\n}\n";
}

}  // namespace testing_support
