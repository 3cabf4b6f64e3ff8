// The world stage with a player: the model "Lark" one unit tall, its three clips, a play camera
// looking along +z (not updated, so its forward stays as the test sets it) and the game rules
// past their countdown. Terrains are added by each test, in the order the rays try them.
#pragma once

#include <DirectXMath.h>

#include <memory>
#include <string>

#include "support/world_fixture.h"

class CameraComponent;
class LarkPlayer;
class FBXCharacterData;
class TerrainComponent;

namespace testing_support {

class PlayerFixture : public WorldFixture {
protected:
    PlayerFixture();

    // An object of the model with a TerrainComponent, listed in the scene's terrains.
    TerrainComponent* AddTerrain(const std::wstring& model, DirectX::XMFLOAT3 position = {0.0f, 0.0f, 0.0f});
    // The player object, made now: it updates after every object made before it.
    LarkPlayer* AddPlayer();

    // Keys by virtual-key code: held from the frame after the press on.
    void Press(int key);
    void Release(int key);

    FBXCharacterData& Record() const;
    const DirectX::XMFLOAT3& Position() const;

    LarkPlayer* player = nullptr;
    CameraComponent* camera = nullptr;

private:
    std::unique_ptr<GameObject> cameraObject_;
};

}  // namespace testing_support
