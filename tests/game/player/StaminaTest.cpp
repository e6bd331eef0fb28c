/*
 * Exercises the running bar from draining to refilling, together with the scene check on its one
 * validated field. A Runner raises OnPlayerRun in physics steps, Stamina lowers the image
 * registered through StaminaSlider, and a ButtonLog records the DisableButton raises that follow.
 * Drinks go the other way: they set totalStamina, re-enable the button and refill the bar over
 * about a second. Most tests call started() first, because Stamina needs two frames to find the
 * bar and fill it. Times are exact where steps() is used, since each of its frames holds one
 * physics step.
 */
#include "game/player/Stamina.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/flow/EventsManager.h"
#include "game/player/EnergyDrink.h"
#include "game/player/RegisterPlayer.h"
#include "game/player/StaminaSlider.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using engine::Time;
using engine::World;

// Raises OnPlayerRun from its physics step while `running`, as the player controller does.
class Runner : public engine::Component {
public:
    // Asks for the fixed-step hook, so onFixedUpdate runs once per physics step and a run drains
    // by steps and not by rendered frames.
    Runner() { wantHooks(engine::HookFixedUpdate); }
    bool running = false;

protected:
    void onFixedUpdate() override {
        if (running)
            EventsManager::OnPlayerRun.raise();
    }
};

// The receiver of DisableButton: records each raise.
class ButtonLog : public engine::Component {
public:
    // Kept in order of arrival; the bool is true when the named button is to be disabled and false
    // when it is given back.
    std::vector<std::pair<std::string, bool>> raises;
    void DisableButton(std::string key, bool state) { raises.emplace_back(std::move(key), state); }

protected:
    // The subscription lasts as long as the component is enabled, so both hooks must name the same
    // method for the pair to match.
    void onEnable() override { EventsManager::DisableButton.subscribe<&ButtonLog::DisableButton>(*this); }
    void onDisable() override { EventsManager::DisableButton.unsubscribe<&ButtonLog::DisableButton>(*this); }
};

// Three separate entities share the work: the bar with its slider, the player with Stamina and
// Runner, and the log that listens. Keeping the bar off the player lets a test destroy and rebuild
// the player while the same bar stays registered.
class StaminaTest : public testing::Test {
protected:
    StaminaTest() {
        engine::Entity& hud = world.createEntity("Bar");
        bar = &hud.addComponent<engine::Image>();
        slider = &hud.addComponent<StaminaSlider>();
        slider->staminaFiller = bar;
        engine::Entity& player = world.createEntity("Player");
        stamina = &player.addComponent<Stamina>();
        runner = &player.addComponent<Runner>();
        buttons = &world.createEntity("Controls").addComponent<ButtonLog>();
    }

    // One physics step per frame.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(Time::fixedDeltaTime());
    }
    // The first frame finds the bar and the second fills it, hence two steps. ASSERT macros need a
    // void function, and a failure here returns from this helper, not from the calling test.
    void started() {
        steps(2);
        ASSERT_EQ(stamina->staminaFiller.get(), bar);
        ASSERT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    }
    // The half-second clip sets how long a consumed drink lives, so tests that wait longer than
    // that must not use the returned reference afterwards.
    EnergyDrink& drink(std::string name = "Drink") {
        engine::Entity& e = world.createEntity(std::move(name));
        e.addComponent<engine::AudioSource>();
        EnergyDrink& d = e.addComponent<EnergyDrink>();
        d.consumeSound = engine::AudioClip::create("Gulp", 0.5);
        return d;
    }

    World& world = World::get();
    engine::Image* bar = nullptr;
    StaminaSlider* slider = nullptr;
    Stamina* stamina = nullptr;
    Runner* runner = nullptr;
    ButtonLog* buttons = nullptr;
};

TEST_F(StaminaTest, AFillOfAThousandthLosesOneFixedStepAndTheStepAfterEmptyRaisesDisableButtonEveryStep) {
    started();
    // With the default totalStamina of 100, a 0.02 s step costs 0.02 / 100 = 0.0002 of the bar, so
    // 0.001 becomes 0.0008 after one step.
    bar->setFillAmount(0.001f);
    runner->running = true;
    steps(1);
    EXPECT_NEAR(bar->fillAmount(), 0.0008f, 1e-7f);
    EXPECT_TRUE(buttons->raises.empty());

    // Starts at 1 for the step already taken. Five steps of 0.0002 use up 0.001, and float
    // rounding may leave a sliver for a sixth; the limit of 10 ends the loop if the bar never
    // empties.
    int drained = 1;
    while (bar->fillAmount() > 0.0f && drained < 10) {
        steps(1);
        ++drained;
        EXPECT_TRUE(buttons->raises.empty()) << "a step that drains raises nothing";
    }
    EXPECT_GE(drained, 5);
    EXPECT_LE(drained, 6);
    // The step that reaches zero is the one that traces "empty"; the raises begin with the step
    // after it.
    EXPECT_EQ(engine::Trace::find("stamina", "empty").size(), 1u);

    // A run step that finds the bar already at zero raises the event again each time, so the count
    // follows i exactly.
    for (int i = 1; i <= 3; ++i) {
        steps(1);
        ASSERT_EQ(buttons->raises.size(), std::size_t(i));
        EXPECT_EQ(buttons->raises.back(), (std::pair<std::string, bool>{"Run", true}));
        EXPECT_EQ(bar->fillAmount(), 0.0f);
    }
    EXPECT_EQ(engine::Trace::find("event", "DisableButton").size(), 1u) << "repeats are not traced";
    runner->running = false;
    // Without OnPlayerRun nothing is raised, which keeps the count at 3, and standing still on an
    // empty bar does not trace "empty" again.
    steps(3);
    EXPECT_EQ(buttons->raises.size(), 3u);
    EXPECT_EQ(engine::Trace::find("stamina", "empty").size(), 1u);
    runner->running = true;
    // Two more run steps bring the raises to 3 + 2 = 5. The pause broke the row of repeats, so the
    // first of them is traced anew.
    steps(2);
    EXPECT_EQ(buttons->raises.size(), 5u);
    EXPECT_EQ(engine::Trace::find("event", "DisableButton \"Run\" true").size(), 2u)
        << "traced again after steps without it";
}

TEST_F(StaminaTest, AFullBarLastsTotalStaminaSecondsOfRunning) {
    stamina->totalStamina = 4;
    started();
    runner->running = true;
    // A total of 4 s needs 4 / 0.02 = 200 steps, so after 199 one step's worth is left: 1 / 200 =
    // 0.005.
    steps(199);
    EXPECT_GT(bar->fillAmount(), 0.0f);
    EXPECT_NEAR(bar->fillAmount(), 0.005f, 1e-4f);
    // The loop stops on the step that empties the bar, before any run step has met an empty one;
    // that is why no raise is expected below.
    int more = 0;
    while (bar->fillAmount() > 0.0f && more < 5) {
        steps(1);
        ++more;
    }
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    EXPECT_LE(more, 2) << "4 s of 0.02 s steps, give or take rounding";
    EXPECT_EQ(engine::Trace::find("stamina", "empty").size(), 1u);
    EXPECT_TRUE(buttons->raises.empty());
}

TEST_F(StaminaTest, DrinksRefillTowardsFullInAboutASecondAndSetHowLongAFullBarLasts) {
    // The two amounts lie on either side of the default of 100, so a total that ignored the drink
    // would fail in both rounds.
    for (const int amount : {50, 200}) {
        SCOPED_TRACE(amount);
        // The bar is emptied before started(), so reading full afterwards proves that this round's
        // Stamina filled it. It is emptied again below to give the drink something to refill.
        bar->setFillAmount(0.0f);
        started();
        bar->setFillAmount(0.0f);
        buttons->raises.clear();
        drink().ConsumeEnergyDrink(amount);
        // No frame has run since the drink: the raise and the new total are in place as soon as
        // ConsumeEnergyDrink returns.
        ASSERT_EQ(buttons->raises.size(), 1u);
        EXPECT_EQ(buttons->raises.back(), (std::pair<std::string, bool>{"Run", false}));
        EXPECT_EQ(stamina->totalStamina, float(amount));

        world.advance(0.5);
        EXPECT_GT(bar->fillAmount(), 0.4f);
        EXPECT_LT(bar->fillAmount(), 0.6f);
        // Now 1.1 s after the drink, past the end of a refill that lasts about one second.
        world.advance(0.6);
        // The last value written is the one for the last counter below 1: just short of full.
        EXPECT_GT(bar->fillAmount(), 0.95f);
        EXPECT_LT(bar->fillAmount(), 1.0f);
        const float refilled = bar->fillAmount();
        world.advance(0.5);
        EXPECT_EQ(bar->fillAmount(), refilled) << "the refill has ended";

        bar->setFillAmount(1.0f);
        runner->running = true;
        steps(1);
        runner->running = false;
        // A full bar now lasts as many seconds as the drink's amount, so one step costs 0.02 / 50
        // = 0.0004 in the first round and 0.02 / 200 = 0.0001 in the second.
        EXPECT_NEAR(bar->fillAmount(), 1.0f - 0.02f / float(amount), 1e-6f);
        // The next round needs a Stamina with the default total. The old player goes at once, its
        // Runner included, and both pointers are set anew, since the old ones would dangle.
        world.destroyImmediate(stamina->entity());
        stamina = &world.createEntity("Player").addComponent<Stamina>();
        runner = &stamina->entity().addComponent<Runner>();
    }
}

TEST_F(StaminaTest, ADrinkAtFullRaisesTheButtonBackAndLeavesTheBarFull) {
    started();
    drink().ConsumeEnergyDrink(30);
    ASSERT_EQ(buttons->raises.size(), 1u);
    EXPECT_EQ(buttons->raises[0], (std::pair<std::string, bool>{"Run", false}));
    // Eighty frames at 60 per second are 1.33 s, longer than a refill, so the bar is watched
    // through the whole of it and beyond.
    for (int i = 0; i < 80; ++i) {
        world.step(1.0f / 60.0f);
        ASSERT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    }
    // The number in a refill row is the fill it started from, here a full bar.
    EXPECT_EQ(engine::Trace::find("stamina", "refill 1.000").size(), 1u);
}

TEST_F(StaminaTest, ASecondDrinkDuringARefillRunsInParallelFromTheBarsValueThen) {
    started();
    bar->setFillAmount(0.0f);
    drink("First").ConsumeEnergyDrink(40);
    // Halfway through the first refill, so the second drink finds the bar neither empty nor full.
    world.advance(0.5);
    const float midway = bar->fillAmount();
    drink("Second").ConsumeEnergyDrink(60);
    // The latest drink replaces the total: 60, and not 40 + 60.
    EXPECT_EQ(stamina->totalStamina, 60.0f);
    const auto refills = engine::Trace::find("stamina", "refill");
    ASSERT_EQ(refills.size(), 2u);
    // The second row must carry the fill at the moment of the second drink, written with three
    // decimals.
    EXPECT_NE(refills[1].find(fmt::format("refill {:.3f}", midway)), std::string::npos) << refills[1];
    // Long enough for both refills to end, the second having begun 0.5 s after the first. The bar
    // still stops just short of full.
    world.advance(1.2);
    EXPECT_GT(bar->fillAmount(), 0.95f);
    EXPECT_LT(bar->fillAmount(), 1.0f);
}

TEST_F(StaminaTest, AHudBarEnabledAfterThePlayerShowsFullOneFrameAfterItRegisters) {
    // The slider is switched off before the first frame, so Stamina starts with no bar registered.
    slider->setEnabled(false);
    bar->setFillAmount(0.3f);
    // Half a second of frames passes and Stamina still holds no bar, yet it goes on looking: the
    // slider enabled further down is picked up.
    world.advance(0.5);
    EXPECT_FALSE(stamina->staminaFiller);
    runner->running = true;
    steps(3);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.3f) << "no bar known: a run step does nothing";
    EXPECT_TRUE(buttons->raises.empty());
    runner->running = false;

    slider->setEnabled(true);
    // This frame finds the bar and leaves its fill alone; the jump from 0.3 to full comes with the
    // next one.
    world.step(1.0f / 60.0f);
    EXPECT_EQ(stamina->staminaFiller.get(), bar);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.3f);
    world.step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
}

TEST_F(StaminaTest, TheLastRegisteredBarIsFoundAndADisabledBarLeavesTheDelegate) {
    engine::Entity& other = world.createEntity("OtherBar");
    engine::Image& otherImage = other.addComponent<engine::Image>();
    StaminaSlider& otherSlider = other.addComponent<StaminaSlider>();
    otherSlider.staminaFiller = &otherImage;
    // No frame has run, and the new slider got its image after it was added, yet the delegate
    // returns that image: it is read at the time of the call. With two sliders registered, the
    // later one answers.
    EXPECT_EQ(Stamina::StaminaSliderDelegate(), &otherImage);
    otherSlider.setEnabled(false);
    EXPECT_EQ(Stamina::StaminaSliderDelegate(), bar);
    slider->setEnabled(false);
    // Calling the delegate with nobody registered is allowed and gives null, which is how Stamina
    // can ask before a bar exists.
    EXPECT_TRUE(Stamina::StaminaSliderDelegate.empty());
    EXPECT_EQ(Stamina::StaminaSliderDelegate(), nullptr);
}

TEST_F(StaminaTest, ADisabledStaminaNeitherDrainsNorTakesDrinks) {
    started();
    stamina->setEnabled(false);
    runner->running = true;
    steps(5);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    // The drink itself is consumed normally here. That no raise arrives shows that giving the Run
    // button back is the work of Stamina and not of the drink.
    drink().ConsumeEnergyDrink(10);
    EXPECT_EQ(stamina->totalStamina, 100.0f);
    EXPECT_TRUE(buttons->raises.empty());
}

TEST_F(StaminaTest, ADrinkOfZeroOrLessIsRefusedWithOneErrorAndStays) {
    started();
    bar->setFillAmount(0.25f);
    for (const int amount : {0, -5}) {
        SCOPED_TRACE(amount);
        // Log and trace are cleared for each amount, so the count of one error and the absent
        // event belong to that amount alone.
        engine::Log::clear();
        engine::Trace::clear();
        EnergyDrink& d = drink("Can");
        d.ConsumeEnergyDrink(amount);
        EXPECT_EQ(engine::Log::errorCount(), 1u);
        ASSERT_FALSE(engine::Log::lines().empty());
        EXPECT_NE(engine::Log::lines().back().text.find("EnergyDrink Can"), std::string::npos);
        EXPECT_TRUE(engine::Trace::find("event", "ConsumeEnegy").empty());
        EXPECT_TRUE(buttons->raises.empty());
        EXPECT_EQ(stamina->totalStamina, 100.0f);
        // Two seconds would cover both a refill and the 0.5 s sound, so an unchanged bar and a
        // living drink show that neither was started.
        world.advance(2.0);
        EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
        EXPECT_TRUE(engine::Ref<EnergyDrink>(d).isAlive()) << "the drink stays";
        EXPECT_EQ(d.mSource->oneShotsPlaying(), 0u);
    }
}

TEST_F(StaminaTest, AConsumedDrinkPlaysItsSoundAndGoesWhenTheSoundEnds) {
    started();
    EnergyDrink& d = drink();
    // The drink destroys itself, so its life is followed through a Ref, which can be asked after
    // the object has gone; the plain reference d cannot.
    const engine::Ref<EnergyDrink> ref(d);
    d.ConsumeEnergyDrink(30);
    EXPECT_EQ(engine::Trace::find("event", "ConsumeEnegy 30").size(), 1u);
    EXPECT_EQ(engine::Trace::find("sound", "oneshot Drink Gulp").size(), 1u);
    // The clip lasts 0.5 s: at 0.4 s the drink must still be there, and at 0.6 s it must be gone.
    world.advance(0.4);
    EXPECT_TRUE(ref.isAlive());
    world.advance(0.2);
    EXPECT_FALSE(ref);
}

} // namespace

namespace {

// Writes a small scene for each value and loads it: zero and negative totals give one fault that
// points at the field, and a positive total loads.
TEST(StaminaContent, ATotalStaminaOfZeroOrLessIsAFaultAtItsField) {
    registerPlayer();
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running side by side from writing to the
    // same scene file.
    const fs::path dir = fs::temp_directory_path() / ("stealth-stamina-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::Content::setRoot(dir);
    for (const char* value : {"0", "-4", "100"}) {
        SCOPED_TRACE(value);
        // The stream is a temporary, so it is closed at the end of this statement and the file is
        // complete before loadScene reads it.
        std::ofstream(dir / "scene.json")
            << R"({"scene": "S", "objects": [{"name": "Player", "components": [)"
            << R"({"type": "Stamina", "fields": {"totalStamina": )" << value << "}}]}]}";
        const engine::Content::Result r = engine::Content::loadScene("scene.json");
        if (std::string(value) == "100") {
            EXPECT_TRUE(r.ok());
            continue;
        }
        ASSERT_EQ(r.faults.size(), 1u);
        EXPECT_EQ(r.faults[0].file, "scene.json");
        // The pointer walks the JSON by index: first object, first component, then the field by
        // name.
        EXPECT_EQ(r.faults[0].pointer, "/objects/0/components/0/fields/totalStamina");
        EXPECT_NE(r.faults[0].message.find("positive"), std::string::npos) << r.faults[0].message;
        // One bad field rejects the whole scene: no root object comes out of the load.
        EXPECT_TRUE(r.roots.empty());
    }
    fs::remove_all(dir);
}

} // namespace

namespace {

TEST_F(StaminaTest, ADrinkBetweenTwoEmptyBarsMakesTheNextDisableButtonTracedAgain) {
    started();
    // Emptied by hand, so there is no draining step and the first run step already raises: three
    // steps, three raises.
    bar->setFillAmount(0.0f);
    runner->running = true;
    steps(3);
    runner->running = false;
    drink().ConsumeEnergyDrink(20);
    // Waits out the refill of about a second; one still running would write over the zero set
    // next.
    world.advance(1.2);
    bar->setFillAmount(0.0f);
    runner->running = true;
    steps(3);
    // Three raises of true, one of false from the drink, then three more of true. Each change of
    // value is traced once, which gives the three rows below.
    EXPECT_EQ(buttons->raises.size(), 7u);
    const auto traced = engine::Trace::find("event", "DisableButton");
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_NE(traced[0].find("\"Run\" true"), std::string::npos);
    EXPECT_NE(traced[1].find("\"Run\" false"), std::string::npos);
    EXPECT_NE(traced[2].find("\"Run\" true"), std::string::npos);
}

} // namespace
