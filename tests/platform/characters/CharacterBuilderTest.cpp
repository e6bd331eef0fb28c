/*
 * Builds small walker characters by hand and takes them through the character builders: prepare
 * first, then randomise, startWalking or finalise. The builder steps act on the character that was
 * prepared, and they answer false and log a line when there is none or when it is already
 * finalised. The tests check which outfit parts are shown, how far a walker moves and the exact
 * text of those lines.
 */
#include "platform/characters/CharacterBuilder.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "platform/characters/RegisterCharacters.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

using characters::CharacterBuilder;
using characters::CrowdCharacter;

class CharacterBuilderTest : public testing::Test {
public:
    engine::World& world = engine::World::get();
    void SetUp() override { characters::registerCharacters(); }

    // A character with two outfit slots: three hair styles and two coats.
    engine::Entity& character(CrowdCharacter::Body body) {
        engine::Entity& root = world.createEntity("Walker");
        engine::Entity& outfit = world.createEntity("Outfit", &root);
        engine::Entity& hair = world.createEntity("Hair", &outfit);
        for (const char* name : {"Short", "Long", "Bun"})
            world.createEntity(name, &hair);
        engine::Entity& coat = world.createEntity("Coat", &outfit);
        for (const char* name : {"Red", "Blue"})
            world.createEntity(name, &coat);
        auto& crowd = root.addComponent<CrowdCharacter>();
        crowd.outfit = engine::Ref<engine::Entity>(outfit);
        crowd.body = body;
        crowd.walkSpeed = 1.5f;
        return root;
    }
    // Looks at each part's own active flag, so the result does not depend on whether the slot or
    // its parents are active.
    static int shownParts(engine::Entity& slot) {
        int shown = 0;
        for (engine::Transform* part : slot.transform().children())
            shown += part->entity().activeSelf() ? 1 : 0;
        return shown;
    }
};

TEST_F(CharacterBuilderTest, RandomiseShowsOnePartPerSlotAndEveryPartComesUpOverSeeds) {
    int seen[3] = {0, 0, 0};
    // Fixed seeds make the run repeatable, and forty of them give each of the three hair styles a
    // chance to come up.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::seed(seed);
        engine::Entity& walker = character(CrowdCharacter::Body::Girl);
        CharacterBuilder builder = CharacterBuilder::girl();
        ASSERT_TRUE(builder.prepare(walker));
        ASSERT_TRUE(builder.randomise());
        engine::Entity& hair = *world.findByPath("Walker/Outfit/Hair");
        EXPECT_EQ(shownParts(hair), 1);
        EXPECT_EQ(shownParts(*world.findByPath("Walker/Outfit/Coat")), 1);
        for (int i = 0; i < 3; ++i)
            seen[i] += hair.transform().child(std::size_t(i)).entity().activeSelf() ? 1 : 0;
        // The slots are looked up by path and each walker has the same name, so this one must be
        // gone at once or the next lookup could find it instead of the new walker.
        world.destroyImmediate(walker);
    }
    for (int count : seen)
        EXPECT_GT(count, 0);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(CharacterBuilderTest, WalkingPlaysWalkAndMovesAlongTheHeadingAtTheTemplateSpeed) {
    engine::Entity& walker = character(CrowdCharacter::Body::Boy);
    // A quarter turn about Y carries the forward axis from +Z to +X, so movement that ignored the
    // heading would show up in z.
    walker.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    auto& animator = walker.addComponent<engine::Animator>();
    animator.addState({"Idle", {"Idle", 1.0f}, true, ""});
    animator.addState({"Walk", {"Walk", 1.0f}, true, ""});
    CharacterBuilder builder = CharacterBuilder::boy();
    ASSERT_TRUE(builder.prepare(walker));
    // A full second passes before startWalking, to show that preparing alone does not set the
    // character moving.
    world.advance(1.0, 0.1f);
    EXPECT_EQ(walker.transform().position(), glm::vec3(0.0f)) << "not walking before it is told";
    ASSERT_TRUE(builder.startWalking());
    EXPECT_EQ(animator.currentStateInfo().name, "Walk");
    world.advance(2.0, 0.1f);
    const glm::vec3 at = walker.transform().position();
    // 1.5 units a second for 2 seconds is 3.0. The tolerance is a little more than the 0.15
    // covered in one 0.1 second frame, so a start or stop one frame off still passes.
    EXPECT_NEAR(at.x, 3.0f, 0.16f); // +X is the heading after a quarter turn
    EXPECT_NEAR(at.z, 0.0f, 1e-4f);
}

TEST_F(CharacterBuilderTest, FinalisedCharactersWrongBodiesAndBareTemplatesAreErrorLines) {
    engine::Entity& girl = character(CrowdCharacter::Body::Girl);
    CharacterBuilder wrong = CharacterBuilder::boy();
    EXPECT_FALSE(wrong.prepare(girl));
    EXPECT_TRUE(engine::Log::contains("Walker: a girl template cannot be prepared by the boy builder"));
    // The refused prepare left the builder without a character, so this step fails for a reason of
    // its own and logs a different line.
    EXPECT_FALSE(wrong.randomise());
    EXPECT_TRUE(engine::Log::contains("the boy builder has no prepared character; randomise is ignored"));

    CharacterBuilder builder = CharacterBuilder::girl();
    // The failed attempt by the boy builder has not spoiled the template: the matching builder
    // still accepts it.
    ASSERT_TRUE(builder.prepare(girl));
    ASSERT_TRUE(builder.finalise());
    auto* crowd = girl.getComponent<CrowdCharacter>();
    EXPECT_TRUE(crowd->finalised());
    EXPECT_FALSE(builder.startWalking());
    EXPECT_FALSE(crowd->walking());
    EXPECT_TRUE(engine::Log::contains("Walker: the character is finalised; startWalking is ignored"));
    // A new builder is refused as well, because being finalised is a state of the character and
    // not of the builder that did it.
    EXPECT_FALSE(CharacterBuilder::girl().prepare(girl));

    engine::Entity& bare = world.createEntity("Bare");
    EXPECT_FALSE(builder.prepare(bare));
    EXPECT_TRUE(
        engine::Log::contains("Bare: the girl builder needs a CrowdCharacter on the template's root"));
}

} // namespace
