/*
 * Checks that UI components can be reached by their content names: fields are read from values, a
 * method is called by name, and bad input is reported as a fault. Faults stands in for the
 * loader's read context and gathers messages, each led by the pointer that at() gave the value. A
 * field's read tells by its result whether the value was taken, and the tests compare this with
 * the state of the component. One test goes without the registry and follows the rows an image
 * writes to Trace as its sprite changes.
 */
#include "engine/ui/UiComponents.h"

#include "UiTestScene.h"
#include "engine/content/Content.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextureLibrary.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// Collects faults as the content loader would report them.
class Faults : public ReadContext {
public:
    void error(const Value& at, std::string message) override {
        list.push_back(at.pointer() + ": " + message);
    }
    // The fields read in these tests refer to no entity, component or event list, so this and the
    // two overrides after it have nothing to do.
    void resolveEntity(const Value&, std::string, std::function<void(Entity&)>) override {}
    void resolveComponent(const Value&, std::string, std::string, std::function<bool(Component&)>) override {}
    void readEventList(const Value&, EventList&) override {}
    std::vector<std::string> list;
};

// Takes the value by copy, so a literal can be passed in and comes back carrying the pointer that
// a fault will quote.
Value at(Value v, std::string pointer) {
    v.setPointer(std::move(pointer));
    return v;
}

TEST(UiComponents, RegisterOnceUnderContentNamesWithTheirFields) {
    registerUiComponents();
    // The repeated call is the point: registering again must leave the names usable.
    registerUiComponents();
    for (const char* name : {"Canvas", "UiRect", "Image", "RawImage", "Text", "Button", "UiOutline"})
        EXPECT_TRUE(Registry::find(name)) << name;

    Entity& e = test::makeCanvas();
    auto& image = e.addComponent<Image>();
    const ComponentInfo* info = Registry::find("Image");
    Faults faults;
    EXPECT_TRUE(info->field("fillAmount")->read(image, at(0.25, "/fillAmount"), &faults));
    // Whole numbers and fractions are mixed on purpose, as a content array may hold both for a
    // colour.
    EXPECT_TRUE(info->field("color")->read(image, at(Value::Array{1, 0, 0, 0.5}, "/color"), &faults));
    EXPECT_TRUE(info->field("raycastTarget")->read(image, at(false, "/raycastTarget"), &faults));
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.25f);
    EXPECT_EQ(image.color(), glm::vec4(1, 0, 0, 0.5f));
    EXPECT_FALSE(image.raycastTarget());
    EXPECT_TRUE(faults.list.empty());

    std::string why;
    auto& button = e.addComponent<Button>();
    // Finds the method by its registered name and passes false as the argument; why holds the
    // reason when the call fails.
    EXPECT_TRUE(Registry::call(button, "SetInteractable", false, &why)) << why;
    EXPECT_FALSE(button.interactable());
}

TEST(UiComponents, AnImageTracesEachNewSpriteOnceWithNoneForNoPicture) {
    Entity& e = test::makeCanvas();
    auto& image = e.addComponent<Image>();
    // Drops the rows written so far, so that the ones below come from setSprite.
    Trace::clear();
    image.setSprite(Sprite(ResourcePath{"UI/On"}));
    // A separate Sprite with the same path counts as the same picture and adds no row.
    image.setSprite(Sprite(ResourcePath{"UI/On"}));
    image.setSprite(Sprite(ResourcePath{"UI/Off"}));
    image.setSprite({});
    image.setSprite({});
    std::vector<std::string> rows;
    for (const std::string& line : Trace::find("ui", "sprite"))
        rows.push_back(line.substr(line.find(" ui ") + 4));
    const std::string path = e.path();
    EXPECT_EQ(rows, (std::vector<std::string>{"sprite " + path + " UI/On", "sprite " + path + " UI/Off",
                                              "sprite " + path + " none"}));
}

TEST(UiComponents, ASpriteWithoutPictureIsAContentFaultAtItsPointer) {
    registerUiComponents();
    test::TempFolder folder;
    // The folder is empty, so no path can find a picture in it.
    Content::setRoot(folder.path());
    Entity& e = test::makeCanvas();
    auto& image = e.addComponent<Image>();
    Faults faults;
    const ComponentInfo* info = Registry::find("Image");
    EXPECT_FALSE(
        info->field("sprite")->read(image, at("ItemsImage/Nothing", "/components/0/sprite"), &faults));
    ASSERT_EQ(faults.list.size(), 1u);
    // A result of 0 from rfind with position 0 means the message starts with this text; what
    // follows it is left open.
    EXPECT_EQ(faults.list[0].rfind("/components/0/sprite: no picture file", 0), 0u) << faults.list[0];
    EXPECT_FALSE(info->field("sprite")->read(image, at(3, "/sprite"), &faults));
    EXPECT_EQ(faults.list.back(), "/sprite: expected a texture resource path or null, found an integer");
    EXPECT_TRUE(info->field("sprite")->read(image, at(Value(), "/sprite"), &faults));
    // Null is a valid value that means no sprite, unlike the number before it.
    EXPECT_TRUE(image.sprite().empty());
}

} // namespace
} // namespace engine
