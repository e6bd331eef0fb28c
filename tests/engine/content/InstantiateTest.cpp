/*
 * Instantiates templates from content under an existing entity. A good template yields its root in
 * the result and as a child of the parent; a faulty one must yield no root and leave the parent's
 * children as they were.
 */
#include "engine/content/Content.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/support/TempContent.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A template made under a parent reports what it made, and a faulty one leaves nothing behind there.
TEST(Instantiate, UnderAParentTheMadeObjectIsTheResultAndAFaultLeavesNothing) {
    TempContent content;
    content.write("UI/Cell.json", R"({"template": {"name": "Cell", "children": [{"name": "Label"}]}})");
    // The fault sits on the child, not on the root, so refusing it must also do away with the
    // parent object around it.
    content.write("UI/Bad.json",
                  R"({"template": {"name": "Bad", "children": [{"name": "Label", "layer": "x"}]}})");
    Entity& panel = World::get().createEntity("Panel");

    Content::Result made = Content::instantiate("UI/Cell", &panel);
    ASSERT_TRUE(made.ok());
    ASSERT_EQ(made.roots.size(), 1u);
    EXPECT_EQ(made.roots[0]->path(), "Panel/Cell");
    EXPECT_EQ(made.roots[0]->transform().childCount(), 1u);
    EXPECT_EQ(panel.transform().childCount(), 1u);

    Content::Result bad = Content::instantiate("UI/Bad", &panel);
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.roots.empty());
    // The one child is still Cell from the first call.
    EXPECT_EQ(panel.transform().childCount(), 1u);
    EXPECT_EQ(World::get().findByPath("Panel/Bad"), nullptr);
}

} // namespace
} // namespace engine
