/*
 * Checks what renderers, materials, shader globals and blend shapes remember, and which changes
 * they write to the trace. Most tests call setters and then compare the "render" rows as a whole,
 * so a missing row fails as much as a surplus one. Materials and textures are shared objects: a
 * change made through one holder is seen by the others. The last test covers random points in the
 * unit sphere, which draw on the seeded global generator.
 */
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RandomPoint.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/TextureLibrary.h"
#include "tests/support/TempContent.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Builds a material in memory, with no file behind it. Its asset path is the name below
// "Materials/", so "StatusOkay" becomes "Materials/StatusOkay"; the trace shows the bare name.
DataAsset<Material> material(std::string name) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    return DataAsset<Material>(m, "Materials/" + m->name);
}

TEST(RenderRecordsTest, RendererTracesMaterialAndItsOwnSwitchesOnly) {
    Entity& e = World::get().createEntity("Light");
    MeshRenderer& r = e.addComponent<MeshRenderer>();
    EXPECT_EQ(r.materialName(), "");
    r.setMaterial(material("StatusOkay"));
    EXPECT_EQ(r.materialName(), "StatusOkay");
    r.setEnabled(false);
    r.setEnabled(true);
    // Switching the entity leaves no row; only the renderer's own switch does, so the list below
    // ends with the pair from setEnabled.
    e.setActive(false);
    e.setActive(true);
    EXPECT_EQ(Trace::find("render"),
              (std::vector<std::string>{"0.000 render Light material StatusOkay", "0.000 render Light off",
                                        "0.000 render Light on"}));
}

// A 1 x 1 red PNG.
const std::string
    redPng("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
           "\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63"
           "\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d\x00\x00\x00\x00\x49\x45\x4e\x44"
           "\xae\x42\x60\x82",
           70);

// The files form a chain: the scene names a material, which names a texture, both without file
// extension. Loading the scene follows the chain to the decoded picture.
TEST(RenderRecordsTest, AMaterialsMainTextureIsLoadedOnceAndSharedByEveryHolder) {
    registerRender();
    TempContent content;
    content.write("Textures/Red.png", redPng);
    content.write("Materials/Body.json", R"({"name": "Body", "mainTexture": "Textures/Red"})");
    content.write("Materials/Bad.json", R"({"name": "Bad", "mainTexture": "Textures/Missing"})");
    content.write("scene.json", R"({"scene": "S", "objects": [
        {"name": "Torso", "components": [{"type": "MeshRenderer", "fields": {"material": "Materials/Body"}}]},
        {"name": "Legs", "components": [{"type": "SkinnedMeshRenderer", "fields": {"material": "Materials/Body"}}]}]})");
    Content::Result loaded = Content::loadScene("scene.json");
    ASSERT_TRUE(loaded.ok()) << loaded.faults[0].text();
    auto* torso = loaded.roots[0]->getComponent<MeshRenderer>();
    // Asking for a MeshRenderer also finds the SkinnedMeshRenderer on this entity, so code can
    // treat both kinds alike.
    auto* legs = loaded.roots[1]->getComponent<MeshRenderer>();
    // Addresses are compared, not contents: two equal copies would fail here, and the retexture
    // below would then reach only one of them.
    EXPECT_EQ(torso->material().get(), legs->material().get()) << "one material for every holder";
    EXPECT_EQ(torso->material()->mainTexture, TextureLibrary::load(ResourcePath{"Textures/Red"}))
        << "the picture decoded once";
    EXPECT_EQ(legs->mainTextureName(), "Textures/Red");
    // Bytes from 0 to 255 come back as 0 to 1, so opaque red reads as (1, 0, 0, 1).
    EXPECT_EQ(torso->material()->mainTexture->pixel(0, 0), glm::vec4(1, 0, 0, 1));

    // One pixel in four bytes, in the order red, green, blue, alpha.
    auto blue = Texture::create("Textures/Blue", 1, 1, {0, 0, 255, 255});
    torso->material()->setMainTexture(blue);
    torso->material()->setMainTexture(blue);
    EXPECT_EQ(legs->mainTextureName(), "Textures/Blue") << "a retexture changes every user";
    // Null takes the texture away; the trace calls this "none" and the name becomes empty.
    torso->material()->setMainTexture(nullptr);
    EXPECT_EQ(legs->mainTextureName(), "");
    // Three calls leave two rows. The texture set while loading left none.
    EXPECT_EQ(Trace::find("render"),
              (std::vector<std::string>{"0.000 render material Body texture Textures/Blue",
                                        "0.000 render material Body texture none"}))
        << "the same texture again is no row";

    content.write("bad.json", R"({"scene": "S", "objects": [
        {"name": "Torso", "components": [{"type": "MeshRenderer", "fields": {"material": "Materials/Bad"}}]}]})");
    Content::Result bad = Content::loadScene("bad.json");
    ASSERT_EQ(bad.faults.size(), 1u);
    // The fault points at the field in the scene that asked for the material, while the cause
    // inside the material file is named in the message.
    EXPECT_EQ(bad.faults[0].pointer, "/objects/0/components/0/fields/material");
    EXPECT_NE(bad.faults[0].message.find("/mainTexture"), std::string::npos) << bad.faults[0].message;
}

TEST(RenderRecordsTest, BlendShapeWeightsAreKeptExactly) {
    Entity& e = World::get().createEntity("Liquid");
    SkinnedMeshRenderer& s = e.addComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(s.blendShapeCount(), 0u);
    // A renderer starts without shapes, so index 0 is already out of range. The write is dropped
    // and logged as an error.
    s.setBlendShapeWeight(0, 50.0f);
    EXPECT_EQ(Log::errorCount(), 1u) << "no shape 0 on an empty mesh";
    EXPECT_EQ(s.getBlendShapeWeight(0), 0.0f);
    s.setBlendShapeCount(2);
    s.setBlendShapeWeight(0, 100.0f / 3.0f * 3.0f);
    // A weight below zero is kept as it is; nothing forces it into a range such as 0 to 100.
    s.setBlendShapeWeight(1, -50.0f);
    EXPECT_EQ(s.getBlendShapeWeight(0), 100.0f / 3.0f * 3.0f) << "no clamp, no rounding";
    EXPECT_EQ(s.getBlendShapeWeight(1), -50.0f);
    // With two shapes the valid indices are 0 and 1, so 2 is the first one past the end.
    s.setBlendShapeWeight(2, 1.0f);
    // The count went up by one only, which shows that the earlier read of a missing shape returned
    // 0 without logging.
    EXPECT_EQ(Log::errorCount(), 2u);
    EXPECT_EQ(s.getBlendShapeWeight(2), 0.0f);
}

TEST(RenderRecordsTest, ShaderGlobalsTraceOnChangeOnly) {
    Shader::EnableKeyword("_K");
    Shader::EnableKeyword("_K");
    EXPECT_TRUE(Shader::IsKeywordEnabled("_K"));
    Shader::DisableKeyword("_K");
    Shader::DisableKeyword("_K");
    EXPECT_FALSE(Shader::IsKeywordEnabled("_K"));
    // Each global is set twice to the same value; the second call must find nothing changed and
    // stay silent.
    Shader::SetGlobalFloat("F", 0.5f);
    Shader::SetGlobalFloat("F", 0.5f);
    Shader::SetGlobalVector("V", {0.2f, 0.2f, 0, 0});
    Shader::SetGlobalVector("V", {0.2f, 0.2f, 0, 0});
    EXPECT_EQ(Shader::GetGlobalFloat("F"), 0.5f);
    // The name exists, but as a vector. A lookup by the wrong type answers as if it were missing
    // instead of returning one component.
    EXPECT_EQ(Shader::GetGlobalFloat("V"), std::nullopt);
    EXPECT_EQ(Shader::GetGlobalVector("V"), glm::vec4(0.2f, 0.2f, 0, 0));
    EXPECT_EQ(Shader::GetGlobalVector("none"), std::nullopt);
    // Eight setter calls leave four rows, in the order of the changes.
    EXPECT_EQ(
        Trace::find("render"),
        (std::vector<std::string>{"0.000 render keyword _K on", "0.000 render keyword _K off",
                                  "0.000 render global F 0.5", "0.000 render global V (0.2, 0.2, 0, 0)"}));
}

TEST(RenderRecordsTest, PointsInsideTheUnitSphereCoverItAndRepeatBySeed) {
    Random::seed(3);
    std::vector<glm::vec3> first;
    float farthest = 0;
    int positiveX = 0;
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 p = randomInsideUnitSphere();
        // The small margin allows for rounding in the length of a point close to the surface.
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        farthest = std::max(farthest, glm::length(p));
        positiveX += p.x > 0;
        if (i < 5)
            first.push_back(p);
    }
    // If points fill the volume evenly, 1 - 0.95^3, or about 14 percent, lie beyond 0.95. That is
    // some 285 of 2000, so a generator that crowds the middle would be noticed.
    EXPECT_GT(farthest, 0.95f);
    // Half the points should have a positive x. The standard deviation for 2000 even draws is
    // about 22, so 150 leaves ample room while a one-sided generator still fails.
    EXPECT_NEAR(positiveX, 1000, 150);
    // The same seed must give the same points to the last bit, so a point may depend on nothing
    // but the state of this generator.
    Random::seed(3);
    for (const glm::vec3& p : first)
        EXPECT_EQ(randomInsideUnitSphere(), p);
}

} // namespace
} // namespace engine
