// One shape registered on a collision layer for one frame, with the component to tell about its
// contacts. The record borrows both; the layer list that holds it owns the record.
#pragma once

class HitAreaBase;
class GameComponent;

struct Collider {
    HitAreaBase* shape = nullptr;
    GameComponent* component = nullptr;  // its owner is the object reported to the partner
};
