#include "support/text_fbx.h"

#include <set>

namespace testing_support {

std::string Repeated(const std::string& text, size_t times)
{
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

std::string TextFbxNested(size_t depth, const std::string& inside)
{
    return kTextFbxHeader + Repeated("a:{", depth) + inside + std::string(depth, '}');
}

FbxLinks Chain(uint64_t length)
{
    FbxLinks links;
    for (uint64_t i = 1; i <= length; ++i) links.emplace_back(i, i - 1);
    return links;
}

FbxLinks Lattice(uint64_t levels)
{
    FbxLinks links{{1, 0}, {2, 0}};
    for (uint64_t level = 1; level < levels; ++level) {
        for (uint64_t child : {2 * level + 1, 2 * level + 2})
            for (uint64_t parent : {2 * level - 1, 2 * level}) links.emplace_back(child, parent);
    }
    return links;
}

std::string TextFbxOfNullModels(const FbxLinks& links)
{
    std::set<uint64_t> objects;
    for (const auto& [child, parent] : links) objects.insert({child, parent});
    objects.erase(0);
    std::string text = kTextFbxHeader;
    text += "FBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\nObjects:  {\n";
    for (const uint64_t id : objects) {
        const std::string name = std::to_string(id);
        text += "\tModel: " + name + ", \"Model::N" + name + "\", \"Null\" {\n\t\tVersion: 232\n\t}\n";
    }
    text += "}\nConnections:  {\n";
    for (const auto& [child, parent] : links)
        text += "\tC: \"OO\"," + std::to_string(child) + "," + std::to_string(parent) + "\n";
    return text + "}\n";
}

}  // namespace testing_support
