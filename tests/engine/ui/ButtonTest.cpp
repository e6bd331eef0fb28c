/*
 * Checks a button's clicks from pointer input through to listener calls. The fixture builds a Play
 * button with an image and a text label as its child, and the listeners append words to a shared
 * calls list, so comparing that list shows who ran and in what order. Clicks arrive in two ways:
 * tap sends a press and a release through PointerDispatcher, where the position decides who is
 * pressed, while click() goes straight to the button. Some tests also read the "ui" rows of Trace,
 * where a click leaves a row.
 */
#include "engine/ui/Button.h"

#include "UiTestScene.h"
#include "engine/core/Trace.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::makeCanvas;
using test::makeElement;

class ButtonClicks : public testing::Test {
protected:
    ButtonClicks()
        : canvas(makeCanvas()), entity(makeElement(canvas, "Play", {100, 100}, {100, 50})),
          button(entity.addComponent<Button>()) {
        entity.addComponent<Image>();
        // The label's position counts from Play's lower left corner, which is (50, 75) on screen,
        // so its centre lands on (100, 100) and a tap there meets the label before the button's
        // own image.
        label = &makeElement(entity, "Label", {50, 25}, {80, 30}).addComponent<Text>();
    }
    void tap(glm::vec2 down, glm::vec2 up) {
        PointerDispatcher::pointerDown(0, down);
        PointerDispatcher::pointerUp(0, up);
    }
    Entity& canvas;
    Entity& entity;
    Button& button;
    Text* label = nullptr;
    std::vector<std::string> calls;
};

TEST_F(ButtonClicks, ContentBindingsRunFirstThenCodeListenersInOrder) {
    button.onClick().add([this] { calls.push_back("content"); });
    button.addListener([this] { calls.push_back("a"); });
    button.addListener([this] { calls.push_back("b"); });
    tap({100, 100}, {105, 100}); // on the label, a child of the button: the click goes up to it
    EXPECT_EQ(calls, (std::vector<std::string>{"content", "a", "b"}));
    ASSERT_EQ(Trace::find("ui").size(), 1u);
    EXPECT_EQ(Trace::find("ui")[0], "0.000 ui click Canvas/Play");
}

TEST_F(ButtonClicks, ListenersCanBeReplacedWhileContentBindingsStay) {
    button.onClick().add([this] { calls.push_back("content"); });
    button.addListener([this] { calls.push_back("old"); });
    button.removeAllListeners();
    button.addListener([this] { calls.push_back("new"); });
    auto removed = button.addListener([this] { calls.push_back("removed"); });
    button.removeListener(removed);
    button.click();
    EXPECT_EQ(calls, (std::vector<std::string>{"content", "new"}));
    // Counts what addListener added and is still there, here just "new"; the content binding ran
    // but is not part of the number.
    EXPECT_EQ(button.listenerCount(), 1u);
}

TEST_F(ButtonClicks, ChangesDuringAClickTakeEffectFromTheNextClick) {
    // Declared ahead of the first listener, which captures it by reference because the id is known
    // only after the second listener is added.
    Button::ListenerId second = 0;
    button.addListener([this, &second] {
        calls.push_back("first");
        button.removeListener(second);
        button.addListener([this] { calls.push_back("added"); });
    });
    second = button.addListener([this] { calls.push_back("second"); });
    button.click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    button.click();
    // This click adds another "added" listener too, which again does not run until the click after
    // it.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(ButtonClicks, NothingHappensWhenNotInteractableDisabledOrReleasedElsewhere) {
    Entity& below = makeElement(canvas, "Below", {100, 100}, {400, 400});
    auto& belowButton = below.addComponent<Button>();
    below.addComponent<Image>();
    // Play goes last among its siblings, so it draws above Below.
    entity.transform().setParent(nullptr);
    entity.transform().setParent(&canvas.transform());
    belowButton.addListener([this] { calls.push_back("below"); });
    button.addListener([this] { calls.push_back("play"); });

    button.setInteractable(false);
    tap({100, 100}, {100, 100});
    EXPECT_TRUE(calls.empty()); // swallowed by the button, not passed to the one below
    button.setInteractable(true);
    button.setEnabled(false);
    tap({100, 100}, {100, 100});
    EXPECT_TRUE(calls.empty()); // the play button's image still covers Below and has no handler now
    entity.getComponent<Image>()->setRaycastTarget(false);
    // The label covers (100, 100) as well, so switching off the image alone would leave the label
    // taking the hit.
    label->setRaycastTarget(false);
    tap({100, 100}, {100, 100});
    EXPECT_EQ(calls, (std::vector<std::string>{"below"}));
    entity.getComponent<Image>()->setRaycastTarget(true);
    button.setEnabled(true);
    calls.clear();
    tap({100, 100}, {250, 250}); // released over another button
    EXPECT_TRUE(calls.empty());
    tap({100, 100}, {100, 100});
    EXPECT_EQ(calls, (std::vector<std::string>{"play"}));
    // One row for Below and one for Play: the swallowed, blocked and dragged-away taps leave no
    // click row.
    EXPECT_EQ(Trace::find("ui", "click").size(), 2u);
}

} // namespace
} // namespace engine
