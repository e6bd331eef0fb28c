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

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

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
    e.setActive(false);
    e.setActive(true);
    EXPECT_EQ(Trace::find("render"),
              (std::vector<std::string>{"0.000 render Light material StatusOkay", "0.000 render Light off",
                                        "0.000 render Light on"}));
}

TEST(RenderRecordsTest, BlendShapeWeightsAreKeptExactly) {
    Entity& e = World::get().createEntity("Liquid");
    SkinnedMeshRenderer& s = e.addComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(s.blendShapeCount(), 0u);
    s.setBlendShapeWeight(0, 50.0f);
    EXPECT_EQ(Log::errorCount(), 1u) << "no shape 0 on an empty mesh";
    EXPECT_EQ(s.getBlendShapeWeight(0), 0.0f);
    s.setBlendShapeCount(2);
    s.setBlendShapeWeight(0, 100.0f / 3.0f * 3.0f);
    s.setBlendShapeWeight(1, -50.0f);
    EXPECT_EQ(s.getBlendShapeWeight(0), 100.0f / 3.0f * 3.0f) << "no clamp, no rounding";
    EXPECT_EQ(s.getBlendShapeWeight(1), -50.0f);
    s.setBlendShapeWeight(2, 1.0f);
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
    Shader::SetGlobalFloat("F", 0.5f);
    Shader::SetGlobalFloat("F", 0.5f);
    Shader::SetGlobalVector("V", {0.2f, 0.2f, 0, 0});
    Shader::SetGlobalVector("V", {0.2f, 0.2f, 0, 0});
    EXPECT_EQ(Shader::GetGlobalFloat("F"), 0.5f);
    EXPECT_EQ(Shader::GetGlobalFloat("V"), std::nullopt);
    EXPECT_EQ(Shader::GetGlobalVector("V"), glm::vec4(0.2f, 0.2f, 0, 0));
    EXPECT_EQ(Shader::GetGlobalVector("none"), std::nullopt);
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
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        farthest = std::max(farthest, glm::length(p));
        positiveX += p.x > 0;
        if (i < 5)
            first.push_back(p);
    }
    EXPECT_GT(farthest, 0.95f);
    EXPECT_NEAR(positiveX, 1000, 150);
    Random::seed(3);
    for (const glm::vec3& p : first)
        EXPECT_EQ(randomInsideUnitSphere(), p);
}

} // namespace
} // namespace engine
