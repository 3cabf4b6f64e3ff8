// The fixed scene the lighting, outline and sprite tests draw on the headless device: a ground
// plane, a textured lit box, a shiny ball, a two-bone skinned bar posed at a fixed frame, a toon
// ball, an opaque and a blended sprite, under the game's lights and a play-like camera.
#pragma once

#include <DirectXMath.h>

#include <memory>
#include <string>
#include <vector>

#include "models/FBXCharacterData.h"
#include "rendering/SpriteCharacter.h"
#include "support/golden_image.h"
#include "support/render_fixture.h"
#include "support/temporary_directory.h"

class CharacterData;
class GameObject;
struct FBXModelData;
class SceneController;

namespace testing_support {

class LightingScene : public RenderFixture {
protected:
    void TearDown() override;

    // Starts the application with everything the game's start-up registers for drawing models and
    // sprites, the test textures and the models below; then swaps in the game's scene (for its
    // camera map) with the cameras "MainCamera" and "HUDCamera" registered.
    void StartScene();

    // A camera registered in the scene under name: view, projection and eye in its buffers 0 to 2.
    CharacterData* AddPerspectiveCamera(const std::wstring& name, DirectX::XMFLOAT3 eye, DirectX::XMFLOAT3 target);
    CharacterData* AddScreenCamera(const std::wstring& name);

    // Gives every mesh of the model the named material of this diffuse colour, with the diffuse
    // texture when one is named.
    static void AddMaterial(FBXModelData* model, const std::wstring& name, DirectX::XMFLOAT3 diffuse,
                            const wchar_t* texture = nullptr);
    // Asks for a screen change that builds nothing: at the end of the next frame the frame loop
    // resets the main pipelines and changes the screen, as on any change.
    void RequestScreenChange();

    // The fixed scene: the ground, box, shiny ball and bar drawn with the variants named,
    // the toon ball with "StaticToon", and the two sprites.
    void QueueScene(const std::wstring& staticVariant, const std::wstring& skinnedVariant);
    // One frame; returns the presented image.
    RgbaImage RenderFrame();

    FBXCharacterData* ground = nullptr;
    FBXCharacterData* box = nullptr;
    FBXCharacterData* bar = nullptr;
    FBXCharacterData* ball = nullptr;
    FBXCharacterData* shiny = nullptr;
    std::unique_ptr<SpriteCharacter> opaqueSprite;
    std::unique_ptr<SpriteCharacter> blendedSprite;

private:
    std::unique_ptr<SceneController> testScene_;
    std::vector<std::unique_ptr<GameObject>> cameraObjects_;
    TemporaryDirectory files_;
};

}  // namespace testing_support
