/*
 * Checks which element the raycaster finds at a point. The first tests cover stacking by canvas
 * order, child order and nesting, and the switches that let a pointer through. The UiAlphaHit
 * tests write a small picture into a temporary folder, make that folder the content root, and use
 * it to check hits by pixel alpha and the loading of textures. The root has to be set before a
 * sprite or texture is loaded, which SetUp sees to. nameAt turns a hit into a name, so that
 * expectations read as element names.
 */
#include "UiTestScene.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureLibrary.h"
#include "engine/ui/UiRaycaster.h"

#include <fstream>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeElement;

// An empty string means that nothing was hit, so callers can compare the result without a null
// test.
const char* nameAt(glm::vec2 p) {
    Graphic* g = UiRaycaster::raycast(p);
    return g ? g->entity().name().c_str() : "";
}

TEST(UiHitTest, TopmostElementWins) {
    Entity& back = makeCanvas("Back", 0);
    Entity& front = makeCanvas("Front", 5);
    Entity& late = makeCanvas("Late", 0); // equal order, created later: above Back
    makeElement(front, "FrontButton", {100, 100}, {50, 50}).addComponent<Image>();
    Entity& panel = makeElement(back, "Panel", {500, 500}, {400, 400});
    panel.addComponent<Image>();
    // Panel spans 300 to 700 both ways. On screen First covers x 450 to 550 and Second 470 to 570,
    // so x = 500 lies in both, 460 in First alone, and (310, 310) in neither.
    makeElement(panel, "First", {200, 200}, {100, 100}).addComponent<Image>();
    makeElement(panel, "Second", {220, 200}, {100, 100}).addComponent<Image>();
    makeElement(back, "UnderLate", {100, 100}, {200, 200}).addComponent<Image>();
    makeElement(late, "LateImage", {150, 150}, {20, 20}).addComponent<Image>();

    EXPECT_STREQ(nameAt({500, 500}), "Second"); // later sibling over earlier, child over parent
    EXPECT_STREQ(nameAt({460, 500}), "First");
    EXPECT_STREQ(nameAt({310, 310}), "Panel");
    EXPECT_STREQ(nameAt({100, 100}), "FrontButton"); // higher sort order
    EXPECT_STREQ(nameAt({150, 150}), "LateImage");   // later canvas of equal order
    EXPECT_STREQ(nameAt({1800, 1000}), "");
    auto all = UiRaycaster::raycastAll({100, 100});
    // Results run from the topmost down: FrontButton, then UnderLate. LateImage covers 140 to 160
    // and is missed at this point.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->entity().name(), "UnderLate");
}

TEST(UiHitTest, RaycastTargetsInactiveAndDisabledElementsLetThePointerThrough) {
    Entity& canvas = makeCanvas();
    makeElement(canvas, "Below", {100, 100}, {100, 100}).addComponent<Image>();
    // Has the same box as Below and comes after it, so it takes the hit until one of the switches
    // lets the pointer through.
    Entity& label = makeElement(canvas, "Label", {100, 100}, {100, 100});
    auto& text = label.addComponent<Text>();
    EXPECT_STREQ(nameAt({100, 100}), "Label");

    text.setRaycastTarget(false);
    EXPECT_STREQ(nameAt({100, 100}), "Below");
    text.setRaycastTarget(true);
    text.setEnabled(false);
    EXPECT_STREQ(nameAt({100, 100}), "Below");
    text.setEnabled(true);
    label.setActive(false);
    EXPECT_STREQ(nameAt({100, 100}), "Below");
    // Switching off the canvas takes Below out as well, although its own image is still on.
    canvas.getComponent<Canvas>()->setEnabled(false);
    EXPECT_STREQ(nameAt({100, 100}), "");
}

// A 4 x 2 picture: the left half transparent (alpha 0), then alpha 100/255, then opaque.
void writeHalfTransparentPng(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    // Alpha by column; both rows are the same, so the height of a hit on the picture makes no
    // difference.
    const unsigned char a[4] = {0, 0, 100, 255};
    unsigned char pixels[4 * 2 * 4];
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Four bytes a pixel, row after row: x = 2, y = 1 starts at byte (4 + 2) * 4 = 24 and
            // has its alpha at 27.
            unsigned char* p = &pixels[(y * 4 + x) * 4];
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = a[x];
        }
    // The last argument is the length of a row in bytes. A failed assertion leaves this helper but
    // does not by itself end the calling SetUp.
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), 4, 2, 4, pixels, 4 * 4));
}

class UiAlphaHit : public testing::Test {
protected:
    void SetUp() override {
        writeHalfTransparentPng(folder.path() / "ItemsImage" / "Half.png");
        Content::setRoot(folder.path());
    }
    test::TempFolder folder;
};

TEST_F(UiAlphaHit, ThresholdReadsTheSpritePixelsUnderThePointer) {
    Entity& canvas = makeCanvas();
    makeElement(canvas, "Below", {200, 200}, {400, 200}).addComponent<Image>();
    auto& image = makeElement(canvas, "Picture", {200, 200}, {400, 200}).addComponent<Image>();
    image.setSprite(Sprite(ResourcePath{"ItemsImage/Half"}));
    // Without a loaded picture there would be no pixels to test against, so the cases below would
    // mean nothing.
    ASSERT_TRUE(image.sprite().hasPicture());
    EXPECT_EQ(image.sprite().texture()->width(), 4);

    // Columns of 100 px: alpha 0, 0, 100/255, 1.
    struct Case {
        float threshold;
        float x;
        const char* expected;
    };
    // Picture spans x 0 to 400, so x = 250 falls in column 2 with alpha 100/255, about 0.39: a hit
    // at threshold 0.3 and a miss at 0.5. At 0 even clear pixels are hit, and at 1.0 an opaque
    // pixel still counts, so an alpha equal to the threshold is enough.
    const Case cases[] = {
        {0.0f, 50, "Picture"},  {0.5f, 50, "Below"},    {0.5f, 150, "Below"},
        {0.5f, 250, "Below"},   {0.5f, 350, "Picture"}, {0.3f, 250, "Picture"},
        {1.0f, 350, "Picture"}, {0.01f, 50, "Below"},   {2.0f, 350, "Picture"}, // clamped to 1
    };
    for (const Case& c : cases) {
        image.setAlphaHitThreshold(c.threshold);
        EXPECT_STREQ(nameAt({c.x, 150}), c.expected) << "threshold " << c.threshold << " at x " << c.x;
    }
}

TEST_F(UiAlphaHit, AnImageWithoutPictureTakesHitsOnItsWholeBox) {
    Entity& canvas = makeCanvas();
    auto& image = makeElement(canvas, "Picture", {200, 200}, {400, 200}).addComponent<Image>();
    image.setSprite(Sprite(ResourcePath{"ItemsImage/Missing"}));
    image.setAlphaHitThreshold(0.5f);
    EXPECT_FALSE(image.sprite().hasPicture());
    // The sprite keeps the path it was given even though no picture was found for it.
    EXPECT_EQ(image.sprite().path().path, "ItemsImage/Missing");
    EXPECT_STREQ(nameAt({50, 150}), "Picture");
    EXPECT_EQ(Log::errorCount(), 0u); // a missing picture is not an error
}

TEST_F(UiAlphaHit, LibrarySharesLoadsAndRejectsBadFilesAndPaths) {
    auto first = TextureLibrary::load(ResourcePath{"ItemsImage/Half"});
    ASSERT_TRUE(first);
    // The second load returns the same texture object, not an equal copy.
    EXPECT_EQ(TextureLibrary::load(ResourcePath{"ItemsImage/Half"}), first);
    EXPECT_EQ(first->name(), "ItemsImage/Half");

    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the load reads it.
    std::ofstream(folder.path() / "Broken.png") << "not a picture";
    EXPECT_FALSE(TextureLibrary::load(ResourcePath{"Broken"}));
    ASSERT_EQ(Log::errorCount(), 1u);
    EXPECT_NE(Log::lines().back().text.find("Broken.png"), std::string::npos);

    // The path climbs out of the content root and is refused with an error of its own, which
    // brings the count to 2.
    EXPECT_FALSE(TextureLibrary::load(ResourcePath{"../outside/Half"}));
    EXPECT_EQ(Log::errorCount(), 2u);
    EXPECT_NE(Log::lines().back().text.find("leaves the content folder"), std::string::npos);

    std::string error;
    EXPECT_FALSE(TextureLibrary::load(ResourcePath{"ItemsImage/Missing"}, error));
    EXPECT_NE(error.find("Missing.png"), std::string::npos);
    // Still 2: this form of load hands the message to the caller through the string and writes
    // nothing to the error log.
    EXPECT_EQ(Log::errorCount(), 2u);
}

} // namespace
} // namespace engine
