// The common part of every collision shape. Shapes are plain values kept inside the components
// that own them (or built on the stack); the collision manager tells them apart by `type` alone.
#pragma once

#include <cstdint>

class HitAreaBase {
public:
    // Puts the shape on a collision layer; the tag travels with it and is never read by the engine.
    virtual void SetLayer(int32_t newLayer, int32_t newTag)
    {
        layer = newLayer;
        tag = newTag;
    }

    int32_t type = 0;   // the shape's type id, fixed by the shape class
    int32_t layer = 0;
    int32_t tag = 0;

protected:
    explicit HitAreaBase(int32_t typeId) : type(typeId) {}
    // Shapes are never deleted through this base.
    ~HitAreaBase() = default;
    HitAreaBase(const HitAreaBase&) = default;
    HitAreaBase& operator=(const HitAreaBase&) = default;
};
