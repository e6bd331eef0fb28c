/*
 * Builds a small world for guard tests: a 40 by 40 floor that carries both a navmesh surface and a
 * collider, to which a test adds guards, players and walls as it needs them. SetUp lays the floor
 * before the test body runs, and the helpers then add entities to the same global world. The two
 * layer numbers tie the helpers together, since a guard's masks are built from the layers that the
 * player and the walls are given.
 */
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "platform/npc/GuardController.h"
#include "platform/npc/NpcPlayer.h"
#include "platform/npc/RegisterNpc.h"
#include "tests/support/StandInPlayer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A walled-off floor with a navmesh, package guards facing +Z and a player on layer 8; walls on layer 3.
class NpcFixture : public testing::Test {
public:
    static constexpr float frame = 1.0f / 60.0f;
    static constexpr int playerLayer = 8;
    static constexpr int wallLayer = 3;

    engine::World& world = engine::World::get();

    void SetUp() override {
        npc::registerNpc();
        engine::Entity& e = world.createEntity("Floor");
        // A box 1 high centred at y = -0.5 spans -1 to 0, so the floor's top lies at y = 0.
        e.transform().setPosition({0, -0.5f, 0});
        e.addComponent<engine::NavSurface>().setBox(glm::vec3(0.0f), {40, 1, 40});
        e.addComponent<engine::BoxCollider>().setSize({40, 1, 40});
    }

    npc::GuardController& guard(
        const std::string& name, glm::vec3 at,
        const std::function<void(npc::GuardController&)>& configure = [](npc::GuardController&) {}) {
        // The batch stays open across creation, the default fields and configure, so the guard is
        // complete, overrides included, before endBatch.
        world.beginBatch();
        engine::Entity& e = world.createEntity(name);
        e.setTag("Enemy");
        e.transform().setPosition(at);
        e.addComponent<engine::NavAgent>();
        auto& g = e.addComponent<npc::GuardController>();
        g.detectionRadius = 6;
        g.fieldOfView = 90;
        // Masks hold one bit per layer: wall layer 3 gives 8 and player layer 8 gives 256.
        g.blockingMask = 1u << wallLayer;
        g.targetMask = 1u << playerLayer;
        g.wanderType = npc::GuardController::WanderType::Stationary;
        g.emotes = {"Dizzy", "Agony", "Itch"};
        // Runs after the defaults above, so whatever a test sets here wins.
        configure(g);
        world.endBatch();
        return g;
    }

    engine::Entity& player(glm::vec3 at) {
        engine::Entity& e = standInPlayer(world, at, playerLayer);
        e.addComponent<npc::NpcPlayer>();
        return e;
    }

    engine::Entity& wall(glm::vec3 at, glm::vec3 size) {
        engine::Entity& e = world.createEntity("Wall");
        e.setLayer(wallLayer);
        e.transform().setPosition(at);
        e.addComponent<engine::BoxCollider>().setSize(size);
        return e;
    }

    void run(double seconds) { world.advance(seconds, frame); }
    static glm::vec3 position(npc::GuardController& g) { return g.transform().position(); }
    // Dereferences without a null check, which holds for guards made by guard() because it adds
    // the NavAgent itself.
    static engine::NavAgent& agent(npc::GuardController& g) {
        return *g.entity().getComponent<engine::NavAgent>();
    }
    static std::vector<std::string> npcRows() { return engine::Trace::find("npc"); }
};
