// Materials: colours and their constant buffer, texture keys and paths, the kinds of bindings,
// name limits and the textures' release with the model.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fbxsdk.h>

#include "models/FBXModelManager.h"
#include "models/LoadMaterial.h"
#include "support/fake_application.h"
#include "support/fbx_fixtures.h"
#include "support/image_fixtures.h"
#include "support/temporary_directory.h"

using namespace testing_support;

namespace {

// Each component exactly: the colours come straight from the file's numbers.
void ExpectColour(const DirectX::XMFLOAT4& actual, const DirectX::XMFLOAT4& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
    EXPECT_EQ(actual.w, expected.w);
}

// Runs the test in a directory of its own, where Resources/textures/... can be written.
class WorkingDirectory {
public:
    // Records the current directory before switching into the given path. The destructor switches
    // back, so relative paths such as Resources/textures/... resolve inside the test's directory
    // only while this object lives.
    explicit WorkingDirectory(const std::filesystem::path& path) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// Returns a default-spec TGA of one colour as a string, the form directory.Write takes.
std::string SmallTga()
{
    const Bytes bytes = MakeTga(TgaSpec{}, {10, 20, 30});
    return std::string(bytes.begin(), bytes.end());
}

class Materials : public testing::Test {
protected:
    void TearDown() override
    {
        // Clears the singleton's maps directly, dropping whatever a test left loaded so the next
        // test starts empty.
        store->models.clear();
        store->animations.clear();
    }

    // Writes the scene as model.fbx in the temporary directory and loads it under the given name.
    // The failures are non-fatal, so callers check the returned pointer for null.
    FBXModelData* Load(const FbxFixtureScene& scene, const std::wstring& name = L"Lark")
    {
        const std::filesystem::path path = directory.Path() / "model.fbx";
        EXPECT_TRUE(WriteFbxFixture(scene, path.string()));
        EXPECT_EQ(store->LoadModel(path.wstring(), name), S_OK);
        return store->GetModel(name);
    }

    static std::vector<uint8_t> BufferBytes(const FBXMaterialData& material)
    {
        // This cast relies on the fake application having created the buffer as a FakeResource.
        return static_cast<FakeResource*>(material.constantBuffer.Get())->Bytes();
    }

    // One triangle per material, so that each is used.
    static FbxFixtureScene WithMaterials(std::vector<FbxFixtureMaterial> materials)
    {
        FbxFixtureScene scene;
        for (size_t i = 0; i < materials.size(); ++i) {
            // Mesh i is built with i as its second argument and uses material i. For example,
            // three materials give Mesh0 to Mesh2, bound to materials 0 to 2.
            FbxFixtureMesh mesh = TriangleMesh("Mesh" + std::to_string(i), static_cast<float>(i));
            mesh.material = static_cast<int>(i);
            scene.meshes.push_back(mesh);
        }
        scene.materials = std::move(materials);
        return scene;
    }

    FakeApplicationScope app;
    TemporaryDirectory directory;
    // The working directory is declared after the temporary directory, so the directory exists
    // before it is entered. Reverse destruction then restores the old directory before the
    // temporary one is removed.
    WorkingDirectory working{directory.Path()};
    FBXModelManager* store = FBXModelManager::GetInstance();
};

TEST_F(Materials, ColoursAndMaskReachTheConstantBuffer)
{
    FbxFixtureMaterial lambert("Skin");
    lambert.ambient = {0.25f, 0.5f, 0.75f};
    lambert.diffuse = {0.5f, 0.25f, 0.125f};
    FbxFixtureMaterial phong("Gloss");
    phong.phong = true;
    phong.diffuse = {1, 0.5f, 0};
    phong.hasSpecular = true;
    phong.specular = {0.125f, 0.25f, 0.5f};
    phong.extraProperties = {"P: \"SpecularFactor\", \"Number\", \"\", \"A\", 0.75",
                             "P: \"DiffuseFactor\", \"Number\", \"\", \"A\", 0.5"};
    const FBXModelData* model = Load(WithMaterials({lambert, phong}));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->materials.size(), 2u);

    const FBXMaterialData& skin = *model->materials.at(L"Skin");
    ExpectColour(skin.ambient, {0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(skin.diffuse.x, 0.5f);
    EXPECT_EQ(skin.diffuse.z, 0.125f);
    // A Lambert material has no specular colour.
    ExpectColour(skin.specular, {1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(skin.textureMask, 0u);
    EXPECT_TRUE(skin.ownsTextures);

    const FBXMaterialData& gloss = *model->materials.at(L"Gloss");
    // The specular factor of 0.75 lands in the w component of the specular colour.
    ExpectColour(gloss.specular, {0.125f, 0.25f, 0.5f, 0.75f});
    // The reader gives the diffuse colour already scaled by its factor: the product is the colour
    // and the factor reads as 1, which shades the same.
    ExpectColour(gloss.diffuse, {0.5f, 0.25f, 0.0f, 1.0f});

    for (const auto& [name, material] : model->materials) {
        ASSERT_TRUE(material->constantBuffer);
        // The buffer is 256 bytes wide, the size Direct3D 12 requires constant buffers to be
        // aligned to.
        EXPECT_EQ(material->constantBuffer->GetDesc().Width, 256u);
        const std::vector<uint8_t> bytes = BufferBytes(*material);
        ASSERT_GE(bytes.size(), sizeof(MaterialConstants));
        // The material's fields from ambient onward are laid out as MaterialConstants, so the
        // buffer must hold a byte-for-byte copy of them.
        EXPECT_EQ(std::memcmp(bytes.data(), &material->ambient, sizeof(MaterialConstants)), 0);
    }

    // Each mesh names its material by the same key.
    EXPECT_EQ(model->meshes[0]->materialName, L"Skin");
    EXPECT_EQ(model->meshes[1]->materialName, L"Gloss");
}

TEST_F(Materials, DiffuseTexturesLoadUnderTheModelsNameAndGoWithIt)
{
    directory.Write("Resources/textures/Lark/skin.tga", SmallTga());
    directory.Write("Resources/textures/Lark/first.tga", SmallTga());
    directory.Write("Resources/textures/Lark/second.tga", SmallTga());
    FbxFixtureMaterial skin("Skin");
    skin.diffuseTextures = {"tex\\skin.psd"};
    FbxFixtureMaterial shared("Shared");
    shared.diffuseTextures = {"C:/art/skin.psd"};
    FbxFixtureMaterial two("Two");
    two.diffuseTextures = {"first.tga", "second.tga"};
    FbxFixtureMaterial missing("Missing");
    missing.diffuseTextures = {"nowhere.tga"};
    const FBXModelData* model = Load(WithMaterials({skin, shared, two, missing}));
    ASSERT_NE(model, nullptr);

    const FBXMaterialData& a = *model->materials.at(L"Skin");
    // The stored path "tex\\skin.psd" is cut to "skin.psd", then "psd" becomes "tga", and the
    // model name is prefixed. The file itself is read from Resources/textures/Lark/.
    EXPECT_EQ(a.diffuseTextures, std::vector<std::wstring>{L"Lark_skin.tga"});
    EXPECT_EQ(a.textureMask, 1u);
    uint32_t mask = 0;
    // Reads the 32-bit mask stored at byte 48 of the constant buffer, which must equal
    // textureMask.
    std::memcpy(&mask, BufferBytes(a).data() + 48, sizeof(mask));
    EXPECT_EQ(mask, 1u);
    // A different stored path with the same last part maps to the same key, so two materials share
    // one texture.
    EXPECT_EQ(model->materials.at(L"Shared")->diffuseTextures, std::vector<std::wstring>{L"Lark_skin.tga"});

    // Only the first file texture of a property counts.
    EXPECT_EQ(model->materials.at(L"Two")->diffuseTextures, std::vector<std::wstring>{L"Lark_first.tga"});
    // The second texture is never loaded, even though its file exists.
    EXPECT_EQ(app.Textures().Get(L"Lark_second.tga"), nullptr);

    // A file that cannot be read leaves the material without it, its colours still written.
    const FBXMaterialData& none = *model->materials.at(L"Missing");
    EXPECT_TRUE(none.diffuseTextures.empty());
    EXPECT_EQ(none.textureMask, 0u);
    EXPECT_EQ(std::memcmp(BufferBytes(none).data(), &none.ambient, sizeof(MaterialConstants)), 0);

    ASSERT_NE(app.Textures().Get(L"Lark_skin.tga"), nullptr);
    ASSERT_NE(app.Textures().Get(L"Lark_first.tga"), nullptr);
    store->UnloadModel(L"Lark");
    // Textures are keyed under the model's name and are released along with the model.
    EXPECT_EQ(app.Textures().Get(L"Lark_skin.tga"), nullptr);
    EXPECT_EQ(app.Textures().Get(L"Lark_first.tga"), nullptr);
}

TEST_F(Materials, ALaterMaterialOfTheSameNameReplacesTheEarlier)
{
    directory.Write("Resources/textures/Lark/a.tga", SmallTga());
    directory.Write("Resources/textures/Lark/b.tga", SmallTga());
    FbxFixtureMaterial first("Dup");
    first.diffuse = {0.25f, 0.25f, 0.25f};
    first.diffuseTextures = {"a.tga"};
    FbxFixtureMaterial second("Dup");
    second.diffuse = {0.75f, 0.75f, 0.75f};
    second.diffuseTextures = {"b.tga"};
    const FBXModelData* model = Load(WithMaterials({first, second}));
    ASSERT_NE(model, nullptr);
    // A duplicate material name leaves one entry, and the later material's colour and texture win.
    ASSERT_EQ(model->materials.size(), 1u);
    const FBXMaterialData& kept = *model->materials.at(L"Dup");
    EXPECT_EQ(kept.diffuse.x, 0.75f);
    EXPECT_EQ(kept.diffuseTextures, std::vector<std::wstring>{L"Lark_b.tga"});
    // The earlier record released its texture as it went.
    EXPECT_EQ(app.Textures().Get(L"Lark_a.tga"), nullptr);
    EXPECT_NE(app.Textures().Get(L"Lark_b.tga"), nullptr);
}

TEST_F(Materials, NamesBeyondTheirLimitsAreLeftOut)
{
    const std::string longFile(60, 'f');
    // Sixty f's plus ".tga" make a 64-byte name, which is refused, while 63 bytes is accepted.
    directory.Write("Resources/textures/Lark/" + longFile + ".tga", SmallTga());          // 64 bytes
    directory.Write("Resources/textures/Lark/" + longFile.substr(1) + ".tga", SmallTga());  // 63 bytes
    FbxFixtureMaterial tooLongFile("TooLongFile");
    tooLongFile.diffuseTextures = {longFile + ".tga"};
    FbxFixtureMaterial longestFile("LongestFile");
    longestFile.diffuseTextures = {longFile.substr(1) + ".tga"};
    const std::string longName(64, 'm');
    FbxFixtureMaterial tooLongName(longName);
    FbxFixtureMaterial longestName(longName.substr(1));
    const FBXModelData* model = Load(WithMaterials({tooLongFile, longestFile, tooLongName, longestName}));
    ASSERT_NE(model, nullptr);

    EXPECT_TRUE(model->materials.at(L"TooLongFile")->diffuseTextures.empty());
    EXPECT_EQ(model->materials.at(L"LongestFile")->diffuseTextures.size(), 1u);
    // A 64-character material name is dropped, and the mesh that used it gets an empty material
    // name, as the check on meshes[2] shows.
    EXPECT_EQ(model->materials.count(std::wstring(64, L'm')), 0u);
    EXPECT_EQ(model->materials.count(std::wstring(63, L'm')), 1u);
    EXPECT_TRUE(model->meshes[2]->materialName.empty());
    EXPECT_EQ(model->meshes[3]->materialName, std::wstring(63, L'm'));

    // The model name and the file name share 107 characters of the texture path.
    store->UnloadModel(L"Lark");
    const std::wstring longModel(44, L'L');
    FbxFixtureMaterial fits("Fits");
    fits.diffuseTextures = {longFile.substr(1) + ".tga"};   // 63 + 44 = 107
    directory.Write("Resources/textures/" + std::string(44, 'L') + "/" + longFile.substr(1) + ".tga", SmallTga());
    const FBXModelData* longModelRecord = Load(WithMaterials({fits}), longModel);
    ASSERT_NE(longModelRecord, nullptr);
    EXPECT_EQ(longModelRecord->materials.at(L"Fits")->diffuseTextures.size(), 1u);
    store->UnloadModel(longModel);
    const std::wstring longerModel(45, L'L');
    directory.Write("Resources/textures/" + std::string(45, 'L') + "/" + longFile.substr(1) + ".tga", SmallTga());
    const FBXModelData* longerRecord = Load(WithMaterials({fits}), longerModel);
    ASSERT_NE(longerRecord, nullptr);
    // Forty-five characters plus 63 make 108, one past the limit, so the material loads without
    // its texture.
    EXPECT_TRUE(longerRecord->materials.at(L"Fits")->diffuseTextures.empty());
}

TEST(TextureNames, FileNamesAreTheLastPartWithPsdMadeTga)
{
    struct Case {
        const char* stored;
        const char* used;
    };
    // Both kinds of separator split off the last part, and a trailing separator leaves an empty
    // name. The replacement is case-sensitive: "a.psd.psd" gives "a.psd.tga", and "x.psdx" gives
    // "x.tgax", so the last "psd" match is replaced wherever it sits.
    const Case cases[] = {
        {"tex\\skin.psd", "skin.tga"},
        {"C:\\art\\tex/body.png", "body.png"},
        {"a.psd.psd", "a.psd.tga"},
        {"skin.PSD", "skin.PSD"},
        {"plain.tga", "plain.tga"},
        {"dir/", ""},
        {"x.psdx", "x.tgax"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextureFileName(c.stored), c.used) << c.stored;
}

TEST(TextureNames, BindingSourcesGiveTheirKinds)
{
    struct Case {
        const char* source;
        int kind;
    };
    // The kinds are single-bit flags, 1, 2, 4, 8 and 16. Any source not matched exactly, including
    // one that differs only in case, has a suffix, or is empty, gives 128.
    const Case cases[] = {
        {"Maya|DiffuseTexture", 1},
        {"Maya|NormalTexture", 2},
        {"Maya|SpecularTexture", 4},
        {"Maya|FalloffTexture", 8},
        {"Maya|ReflectionMapTexture", 16},
        {"Maya|normalTexture", 128},
        {"Maya|NormalTextures", 128},
        {"", 128},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyTextureSlot(FbxBindingTableEntry{c.source}), c.kind) << c.source;
}

}  // namespace
