#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/ai/EnemyAI.h"
#include "game/ai/RegisterAi.h"
#include "tests/support/StandInPlayer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A walled-off floor with a navmesh, guards built like the demo's and a stand-in player on layer 8.
class GuardFixture : public testing::Test {
public:
    static constexpr float frame = 1.0f / 60.0f;
    static constexpr int playerLayer = 8;
    static constexpr float runClip = 0.75f; // the locomotion state's length: the attack's return delay

    engine::World& world = engine::World::get();

    void SetUp() override { registerAi(); }

    void floor(float size = 30.0f) {
        engine::Entity& e = world.createEntity("Floor");
        e.transform().setPosition({0, -0.5f, 0});
        e.addComponent<engine::NavSurface>().setBox(glm::vec3(0.0f), {size, 1, size});
        e.addComponent<engine::BoxCollider>().setSize({size, 1, size});
    }

    // A guard standing at `at`, Brave and Stationary in Wander unless `configure` says otherwise; its
    // fields are set before it is created, as content sets them.
    EnemyAI& guard(
        const std::string& name, glm::vec3 at,
        const std::function<void(EnemyAI&)>& configure = [](EnemyAI&) {}) {
        world.beginBatch();
        engine::Entity& e = world.createEntity(name);
        e.transform().setPosition(at);
        e.setLayer(9);
        e.addComponent<engine::NavAgent>();
        EnemyAI& ai = e.addComponent<EnemyAI>();
        engine::Entity& model = world.createEntity("Model", &e);
        auto& anim = model.addComponent<engine::Animator>();
        anim.addParameter({"move", engine::AnimatorParameterType::Float, 0.0f});
        anim.addState({"Locomotion", {"Run", runClip}, true, ""});
        anim.addState({"Attack", {"Punch", 1.2f}, false, "attack"});
        engine::Entity& head = world.createEntity("Head", &e);
        head.transform().setLocalPosition({0, 1.7f, 0});
        ai.targetLookPoint = engine::Ref<engine::Entity>(head);
        ai.DetectionRadius = 4;
        ai.AttackRadius = 1.5f;
        ai.PlayerLostRadius = 8;
        ai.fleeRadius = 10;
        ai.detectionLayer = 1u << playerLayer;
        ai.walkSpeed = 2;
        ai.chaseSpeed = 4;
        ai.currentState = EnemyAI::State::Wander;
        configure(ai);
        world.endBatch();
        return ai;
    }

    engine::Entity& player(glm::vec3 at) { return standInPlayer(world, at, playerLayer); }

    // Waypoints under one parent, in hierarchy order.
    engine::Entity& path(const std::string& name, const std::vector<glm::vec3>& points) {
        engine::Entity& parent = world.createEntity(name);
        for (std::size_t i = 0; i < points.size(); ++i)
            world.createEntity("WP" + std::to_string(i), &parent).transform().setPosition(points[i]);
        return parent;
    }

    void run(double seconds) { world.advance(seconds, frame); }
    // Frames until `done` holds, for at most `seconds`; whether it held.
    bool runUntil(const std::function<bool()>& done, double seconds = 10.0) {
        for (double t = 0; t < seconds; t += frame) {
            world.step(frame);
            if (done())
                return true;
        }
        return false;
    }

    static engine::NavAgent& agent(EnemyAI& ai) { return *ai.entity().getComponent<engine::NavAgent>(); }
    static engine::Animator& animator(EnemyAI& ai) {
        return *ai.entity().getComponentInChildren<engine::Animator>();
    }
    static glm::vec3 position(EnemyAI& ai) { return ai.transform().position(); }
};
