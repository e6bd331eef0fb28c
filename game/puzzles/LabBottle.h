#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"

// A bottle of the lab bench puzzle. The shared state below is one set for the whole scene; each bottle
// resets it when it starts (currentPickedID keeps its value). Trace: "puzzle <bottle> lifted|lowered|pour|
// returned". Main thread only.
class LabBottle : public engine::Component {
public:
    enum class BottleType { Pick = 0, Drop = 1 };

    int id = 0;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer; // the liquid, found among the children

    static int currentPickedID;
    static bool isPicked;
    static int totalBottle; // pours the puzzle needs
    static bool inUse;      // a bottle is moving: taps are ignored
    static bool isWrongPicked;
    static bool isGameCompleted;

    virtual void Pick() = 0;
    virtual void Drop() = 0;
    virtual engine::Transform& GetBottleRef() = 0;
    static void Reset();

protected:
    void onStart() override;
    void trace(const char* what) const;
};
