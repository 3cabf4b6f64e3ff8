/*
 * Sets up the player tests on the world stage. The constructor adds the model, its clips and a
 * camera object held by the fixture; AddTerrain and AddPlayer add objects through the world
 * fixture; and the key helpers write the input state directly. AddPlayer must come before Record
 * or Position, which read the player's object.
 */
#include "support/player_fixture.h"

#include "engine/CharacterData.h"
#include "engine/Input.h"
#include "game/GameGlobals.h"
#include "game/KestrelScene.h"
#include "game/LarkPlayer.h"
#include "game/TerrainComponent.h"
#include "models/FBXCharacterData.h"
#include "rendering/CameraComponent.h"

using namespace DirectX;

namespace testing_support {

PlayerFixture::PlayerFixture()
{
    AddModelOfHeight(L"Lark", 100.0f);
    AddClip(L"WAIT00", 60);
    AddClip(L"WALK_F", 30);
    AddClip(L"JUMP", 45);

    cameraObject_ = std::make_unique<GameObject>(new CharacterData());
    camera = new CameraComponent();
    cameraObject_->AddComponent(camera);
    camera->forward = XMFLOAT3(0.0f, 0.0f, 1.0f);
}

TerrainComponent* PlayerFixture::AddTerrain(const std::wstring& model, XMFLOAT3 position)
{
    GameObject* object = MakeModelObject(model, position);
    auto* terrain = new TerrainComponent();
    object->AddComponent(terrain);
    scene->terrains.push_back(terrain);
    return terrain;
}

LarkPlayer* PlayerFixture::AddPlayer()
{
    GameObject* object = MakeObject(new FBXCharacterData());
    player = new LarkPlayer();
    object->AddComponent(player);
    player->camera = camera;
    // The global is set too, so game code that reads g_player finds this player.
    g_player = player;
    return player;
}

void PlayerFixture::Press(int key) { input->keys[key] = ButtonState::Pressed; }

void PlayerFixture::Release(int key) { input->keys[key] = ButtonState::Released; }

FBXCharacterData& PlayerFixture::Record() const
{
    // The cast holds because AddPlayer made the player's object with an FBXCharacterData.
    return *static_cast<FBXCharacterData*>(player->owner->characterData);
}

const XMFLOAT3& PlayerFixture::Position() const { return Record().position; }

}  // namespace testing_support
