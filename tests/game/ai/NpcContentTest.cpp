/*
 * Validates a scene with faulty objects and expects the fault texts to name the file and the JSON
 * pointer of each bad spot.
 */
#include "engine/content/Content.h"
#include "engine/navigation/RegisterNavigation.h"
#include "game/ai/RegisterAi.h"
#include "platform/kit/RegisterKit.h"
#include "tests/support/TempContent.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(NpcContentTest, BadGuardAndCrackerContentFailsWithFileAndPointer) {
    // Registration comes before validation, since the scene refers to component types by name.
    kit::registerKit();
    engine::registerNavigation();
    registerAi();
    TempContent content;
    content.write("Scenes/Bad.json", R"({"scene": "Bad", "objects": [
      {"name": "Guard", "components": [{"type": "GuardController", "fields": {"detectionRadius": -1, "fieldOfView": 361}}]},
      {"name": "Lone", "components": [{"type": "AiCustomFunctions"}, {"type": "GuardLineOfSightDetection"}]},
      {"name": "Cracker", "components": [{"type": "FireCrackers", "fields": {"mCracker": 7}}]}
    ]})");
    const engine::ContentFaults faults = engine::Content::validateObjects(content.dir() / "Scenes/Bad.json");
    // Joined into one text, so neither the order of the faults nor extra ones matter.
    std::string all;
    for (const auto& f : faults)
        all += f.text() + "\n";
    // An out-of-range or mistyped value is reported at its field; a component on an object lacking
    // what it needs is reported at the component itself.
    for (const char* expected :
         {"/objects/0/components/0/fields/detectionRadius", "/objects/0/components/0/fields/fieldOfView",
          "/objects/1/components/0", "/objects/1/components/1", "/objects/2/components/0/fields/mCracker"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    EXPECT_NE(all.find("Bad.json"), std::string::npos);
}

} // namespace
