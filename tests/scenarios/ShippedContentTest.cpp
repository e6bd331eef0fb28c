/*
 * Checks the shipped content in two ways: by validating its files without playing them, and by
 * loading the first scene and running it for sixty game seconds.
 */
#include "engine/content/Content.h"
#include "engine/content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "tests/scenarios/ShippedScenario.h"

#include <gtest/gtest.h>

namespace {

using ShippedContent = ShippedScenario;

TEST_F(ShippedContent, EveryContentFileIsValid) {
    engine::ContentFaults faults = engine::Content::validateAll();
    for (const auto& f : faults)
        ADD_FAILURE() << f.text();
}

TEST_F(ShippedContent, TheGameStartsAndRunsAMinuteWithoutErrors) {
    ASSERT_TRUE(engine::Scenes::loadFirst());
    engine::World::get().advance(60.0);
    for (const auto& line : engine::Log::lines())
        // The cross-promotion address ships empty: its one error line is expected.
        EXPECT_FALSE(line.error && line.text != "Error downloading file: no address") << line.text;
    // A log without errors would also fit a start that loaded nothing, so the trace must show a
    // loaded scene.
    EXPECT_FALSE(engine::Trace::find("scene", "loaded").empty());
}

} // namespace
