// Ground the player stands and walks on: draws its object and answers ray casts against the
// triangles of the object's model. The triangles stay in model space and each ray is carried
// into it, so a terrain whose object moves and turns is hit where it is drawn.
#pragma once

#include <DirectXMath.h>

#include <vector>

#include "engine/GameComponent.h"
#include "engine/HitShapes3D.h"
#include "game/TriangleCollider.h"

class TerrainComponent : public GameComponent {
public:
    TerrainComponent() = default;
    // Frees the triangle colliders.
    ~TerrainComponent() override;

    TerrainComponent(const TerrainComponent&) = delete;
    TerrainComponent& operator=(const TerrainComponent&) = delete;

    // Takes the bounds and one collider per index triple from the owner's model. An owner without
    // an FBX model gives a terrain without triangles, which no ray hits.
    void Initialize() override;
    // Hands the owner's render data to its pipeline every frame.
    bool Update() override;

    // Casts the world-space segment: true when it hits a triangle, with the hit point and a unit
    // normal in world space. Of several hits the point takes, axis by axis, the coordinate met
    // first along the ray, and the normal is the running average of the hits that changed it.
    // On false both outputs are left as they were.
    bool RayCast(const HitRayLine& ray, DirectX::XMFLOAT3& point, DirectX::XMFLOAT3& normal);

    HitAABB bounds;
    std::vector<TriangleCollider*> triangles;
};
