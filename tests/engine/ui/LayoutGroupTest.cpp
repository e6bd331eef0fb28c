/*
 * Checks where a layout group puts its children and that drawing boxes, hit tests and path lookups
 * agree on it. The fixture holds one container with a group, and cell() adds children whose own
 * rectangle is a tiny 7 x 7, so a box of 100 x 50 proves the group placed it. Boxes are read right
 * after children are added, hidden or destroyed, with no world step between, so placement has to
 * follow the current state of the children. The last test needs no fixture: it loads small scenes
 * with bad field values and compares the reported faults.
 */
#include "engine/ui/LayoutGroup.h"

#include "UiTestScene.h"
#include "engine/content/Content.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiRaycaster.h"
#include "tests/support/TempContent.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeElement;

// A 300 x 400 container whose top-left corner is at (350, 700), cells 100 x 50 with gaps 10 x 5.
class Layout : public testing::Test {
protected:
    Layout() : canvas(makeCanvas()), grid(makeElement(canvas, "Grid", {500, 500}, {300, 400})) {
        group = &grid.addComponent<LayoutGroup>();
        group->cellSize = {100, 50};
        group->spacing = {10, 5};
    }
    Entity& cell() {
        Entity& e = makeElement(grid, "Cell", {0, 0}, {7, 7});
        e.addComponent<Image>();
        e.addComponent<Button>();
        return e;
    }
    // Both the rectangle and its box are dereferenced unchecked, so the element must have a UiRect
    // with a box to show.
    static glm::vec2 centre(const Entity& e) { return e.getComponent<UiRect>()->screenBox()->centre(); }
    Entity& canvas;
    Entity& grid;
    LayoutGroup* group = nullptr;
};

struct SlotCase {
    LayoutKind kind;
    int columns;
    int index;
    glm::vec2 centre;
};

// Joins the fixture with a table of cases, so that one test body runs once per SlotCase on a fresh
// container.
class LayoutSlots : public Layout, public testing::WithParamInterface<SlotCase> {};

TEST_P(LayoutSlots, EachChildTakesItsCellInChildOrder) {
    const SlotCase& s = GetParam();
    group->layout = s.kind;
    group->columns = s.columns;
    std::vector<Entity*> cells;
    // Creates cells up to and including the wanted index, so the last one made is the one under
    // test.
    for (int i = 0; i <= s.index; ++i)
        cells.push_back(&cell());
    const glm::vec2 at = centre(*cells.back());
    EXPECT_NEAR(at.x, s.centre.x, 1e-3);
    EXPECT_NEAR(at.y, s.centre.y, 1e-3);
    EXPECT_EQ(cells.back()->getComponent<UiRect>()->screenBox()->size(), glm::vec2(100, 50));
}

// Slot centres start at (350 + 50, 700 - 25) = (400, 675) and step by 110 to the right and 55
// down. Two columns take 210 of the 300 width and three would need 320, so 0 columns gives two a
// row: index 5 is column 1, row 2, at (400 + 110, 675 - 110) = (510, 565).
INSTANTIATE_TEST_SUITE_P(Cases, LayoutSlots,
                         testing::Values(SlotCase{LayoutKind::Grid, 0, 0, {400, 675}}, // as many as fit: 2
                                         SlotCase{LayoutKind::Grid, 0, 1, {510, 675}},
                                         SlotCase{LayoutKind::Grid, 0, 2, {400, 620}},
                                         SlotCase{LayoutKind::Grid, 0, 5, {510, 565}},
                                         SlotCase{LayoutKind::Grid, 3, 2, {620, 675}}, // three a row
                                         SlotCase{LayoutKind::Grid, 3, 3, {400, 620}},
                                         SlotCase{LayoutKind::Row, 0, 4, {840, 675}}, // past the edge
                                         SlotCase{LayoutKind::Column, 0, 3, {400, 510}}));

TEST_F(Layout, InactiveDestroyedAndRectlessChildrenTakeNoSlot) {
    Entity& a = cell();
    Entity& hidden = cell();
    Entity& gone = cell();
    World::get().createEntity("Plain", &grid);
    Entity& b = cell();
    hidden.setActive(false);
    // The slot is given up at once, although no world step has run since the call.
    World::get().destroy(gone);
    EXPECT_EQ(centre(a), glm::vec2(400, 675));
    // Second slot, as hidden, gone and Plain are passed over; once hidden is active again it takes
    // this slot and b moves on to the third.
    EXPECT_EQ(centre(b), glm::vec2(510, 675));
    hidden.setActive(true);
    EXPECT_EQ(centre(b), glm::vec2(400, 620));
    group->setEnabled(false); // the child's own rectangle again
    EXPECT_EQ(b.getComponent<UiRect>()->screenBox()->size(), glm::vec2(7, 7));
}

// Placement and hit testing must number the slots alike. If they differed, a press at the spot
// where a cell is shown would find another element or nothing, so the test mixes the children that
// are skipped with ones that count.
TEST_F(Layout, TheRaycasterCountsTheSlotsAsThePlacementDoes) {
    Entity& a = cell();
    cell().setActive(false);
    World::get().destroy(cell());
    World::get().createEntity("Plain", &grid);
    // Its first rectangle on its way out, a second one still there: it keeps its slot.
    Entity& twoRects = cell();
    twoRects.addComponent<UiRect>();
    World::get().destroy(*twoRects.getComponent<UiRect>());
    // Its only rectangle on its way out: no slot, laid out by that rectangle.
    Entity& leaving = makeElement(grid, "Leaving", {300, 100}, {20, 20});
    leaving.addComponent<Image>();
    World::get().destroy(*leaving.getComponent<UiRect>());
    Entity& b = cell();
    const auto hitAtCentre = [](const Entity& e, glm::vec2 at) {
        // The raycast gives null where nothing is hit, so that is tested before the entity is
        // compared.
        Graphic* hit = UiRaycaster::raycast(at);
        return hit && &hit->entity() == &e;
    };
    EXPECT_EQ(centre(a), glm::vec2(400, 675));
    EXPECT_EQ(centre(twoRects), glm::vec2(510, 675));
    // Third slot: a and twoRects hold the first two, and leaving is passed over although it comes
    // before b.
    EXPECT_EQ(centre(b), glm::vec2(400, 620));
    for (const Entity* e : {&a, &twoRects, &b})
        EXPECT_TRUE(hitAtCentre(*e, centre(*e))) << e->name();
    // The group's own cell grid left behind: "Leaving" sits at its own rectangle, clear of the cells.
    EXPECT_TRUE(hitAtCentre(leaving, {350 + 300, 300 + 100}));
    group->setEnabled(false);
    // With the group off, b is back at the container's lower left corner together with other
    // cells, and being the last sibling it is on top there.
    EXPECT_TRUE(hitAtCentre(b, centre(b)));
    EXPECT_EQ(b.getComponent<UiRect>()->screenBox()->size(), glm::vec2(7, 7));
}

TEST_F(Layout, ATapAtACellAndAPathByIndexReachTheSameCell) {
    std::vector<std::string> clicked;
    // The index is captured by value so that each listener keeps its own number; the list is
    // captured by reference and outlives the taps.
    for (int i = 0; i < 6; ++i)
        cell().getComponent<Button>()->addListener([&clicked, i] { clicked.push_back(std::to_string(i)); });
    // The index in the path counts from 0, so this is the fifth cell: column 0, row 2, at (400,
    // 675 - 110).
    const auto at = UiRect::screenCentreOf("Canvas/Grid/Cell[4]");
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, glm::vec2(400, 565));
    PointerDispatcher::pointerDown(0, *at);
    PointerDispatcher::pointerUp(0, *at);
    EXPECT_EQ(clicked, std::vector<std::string>{"4"});
    // The gap between cells is nobody's.
    PointerDispatcher::pointerDown(0, {455, 565});
    PointerDispatcher::pointerUp(0, {455, 565});
    EXPECT_EQ(clicked, std::vector<std::string>{"4"});
}

TEST_F(Layout, ScaleAppliesAboutTheCellCentre) {
    Entity& a = cell();
    a.transform().setLocalScale({0.5f, 0.5f, 1.0f});
    const UiBox box = *a.getComponent<UiRect>()->screenBox();
    EXPECT_EQ(box.centre(), glm::vec2(400, 675));
    EXPECT_EQ(box.size(), glm::vec2(50, 25));
}

TEST(LayoutContent, OutOfRangeFieldsFailLoadingAtTheirPointer) {
    // The loader can check the fields of a LayoutGroup only once that type is registered.
    registerUiComponents();
    struct Case {
        const char* fields;
        const char* pointer;
        const char* message;
    };
    // One bad number in a pair is enough for a fault, and the message quotes the whole pair. Zero
    // is refused for cellSize but lies within the range of spacing and columns.
    for (const Case& c : {Case{R"("cellSize": [0, 10])", "/objects/0/components/0/fields/cellSize",
                               "LayoutGroup: cellSize must be above 0 and at most 1000000, found [0, 10]"},
                          Case{R"("spacing": [-1, 0])", "/objects/0/components/0/fields/spacing",
                               "LayoutGroup: spacing must be 0 to 1000000, found [-1, 0]"},
                          Case{R"("columns": -2)", "/objects/0/components/0/fields/columns",
                               "LayoutGroup: columns must be 0 to 10000, found -2"}}) {
        TempContent content;
        // The fields text is pasted between the braces of "fields", giving a scene of one object
        // with one component; that is where the zeros in the expected pointers come from.
        content.write("scene.json", std::string(R"({"scene": "T", "objects": [{"name": "G", "components": [)"
                                                R"({"type": "LayoutGroup", "fields": {)") +
                                        c.fields + "}}]}]}");
        Content::Result r = Content::loadScene("scene.json");
        ASSERT_EQ(r.faults.size(), 1u) << c.fields;
        EXPECT_EQ(r.faults[0].pointer, c.pointer);
        EXPECT_EQ(r.faults[0].message, c.message);
    }
}

} // namespace
} // namespace engine
