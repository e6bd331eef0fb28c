/*
 * Checks how values raised by an event list reach the operations bound to it in content. A test
 * writes a scene with a recorder R and a raiser S, loads it, raises one of S's lists from code and
 * reads what R logged. The types a list raises are fixed when it is made, and the loader compares
 * them with each binding's operation, so a mismatch fails the load and not the raise. Component
 * types must be registered before the scene is loaded, which the fixture sees to.
 */
#include "engine/content/Content.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "tests/support/TempContent.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// A user-defined type that can be raised. Its valueName is the word that stands for it in
// signatures such as "(text, Score)", where a std::string shows as "text".
struct Score {
    static constexpr std::string_view valueName = "Score";
    std::string who;
    int points = 0;
};

// Raises (text, Score) and (int); content binds both.
class ValuesRaiser : public Component {
public:
    EventList said = EventList::raising<std::string, Score>();
    EventList counted = EventList::raising<int>();
    // Made without raising, so its signature is "()" and it has nothing to hand to an operation
    // that needs values.
    EventList plain;
};

class ValuesRecorder : public Component {
public:
    std::vector<std::string> heard;
    // Takes two values, so it can be fed only by a list that raises exactly these types; a single
    // content argument cannot fill it.
    void Take(const std::string& tab, Score score) {
        heard.push_back(fmt::format("{}:{}:{}", tab, score.who, score.points));
    }
    // With one parameter it can run on an argument written in the binding. Bound without one, it
    // needs a list that raises a single text.
    void Hear(std::string text) { heard.push_back("hear " + text); }
    void Count(int n) { heard.push_back(fmt::format("count {}", n)); }
    void Ping() { heard.push_back("ping"); }
};

void registerValueTypes() {
    static const bool done = [] {
        Registry::add<ValuesRaiser>("ValuesRaiser")
            .field("said", &ValuesRaiser::said)
            .field("counted", &ValuesRaiser::counted)
            .field("plain", &ValuesRaiser::plain);
        Registry::add<ValuesRecorder>("ValuesRecorder")
            .operation("Take", &ValuesRecorder::Take)
            .operation("Hear", &ValuesRecorder::Hear)
            .operation("Count", &ValuesRecorder::Count)
            .operation("Ping", &ValuesRecorder::Ping);
        return true;
    }();
    (void)done;
}

// Doubled braces come out of fmt as single ones; the two lone pairs take the list's name and its
// bindings. R is object 0 and S is object 1, so a fault in a binding points below
// /objects/1/components/0/fields/. An empty bindings string gives an empty list.
std::string sceneWith(const std::string& list, const std::string& bindings) {
    return fmt::format(R"({{"scene": "T", "objects": [
      {{"name": "R", "components": [{{"type": "ValuesRecorder"}}]}},
      {{"name": "S", "components": [{{"type": "ValuesRaiser", "fields": {{"{}": [{}]}}}}]}}]}})",
                       list, bindings);
}

class EventValues : public testing::Test {
protected:
    void SetUp() override { registerValueTypes(); }
    // Each call overwrites the same scene file, so a test holds one scene at a time.
    Content::Result load(const std::string& list, const std::string& bindings) {
        content.write("scene.json", sceneWith(list, bindings));
        return Content::loadScene("scene.json");
    }
    // Dereferences without a check, so it may be called only after a load that succeeded and while
    // R still exists. The same goes for raiser and S.
    ValuesRecorder& recorder() { return *World::get().findByPath("R")->getComponent<ValuesRecorder>(); }
    ValuesRaiser& raiser() { return *World::get().findByPath("S")->getComponent<ValuesRaiser>(); }
    TempContent content;
};

TEST_F(EventValues, BindingsWithoutArgumentReceiveTheRaisedValuesOthersTheirOwn) {
    // One list carries all three forms: Take has no argument and gets the raised pair, Hear has
    // its own argument and ignores what is raised, Ping takes nothing. Each raise runs them in the
    // order written, so two raises give six entries.
    Content::Result r = load("said", R"(
        {"target": "R", "component": "ValuesRecorder", "operation": "Take"},
        {"target": "R", "component": "ValuesRecorder", "operation": "Hear", "argument": "fixed"},
        {"target": "R", "component": "ValuesRecorder", "operation": "Ping"})");
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    raiser().said.invoke(std::string("Hats"), Score{"Cap", 3});
    raiser().said.invoke(std::string("Shoes"), Score{"Boot", 0});
    EXPECT_EQ(recorder().heard, (std::vector<std::string>{"Hats:Cap:3", "hear fixed", "ping", "Shoes:Boot:0",
                                                          "hear fixed", "ping"}));
}

TEST_F(EventValues, ASingleRaisedValueReachesAnOperationOfThatType) {
    // The same operation is bound twice: the first binding passes on the raised 4, while the
    // second keeps its own 9.
    Content::Result r =
        load("counted", R"({"target": "R", "component": "ValuesRecorder", "operation": "Count"},
        {"target": "R", "component": "ValuesRecorder", "operation": "Count", "argument": 9})");
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    raiser().counted.invoke(4);
    EXPECT_EQ(recorder().heard, (std::vector<std::string>{"count 4", "count 9"}));
}

TEST_F(EventValues, ATargetDestroyedBeforeTheRaiseIsSkipped) {
    Content::Result r =
        load("said", R"({"target": "R", "component": "ValuesRecorder", "operation": "Take"})");
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    // The reference is taken while the scene is whole, and S outlives R, so it stays valid for the
    // raise below.
    ValuesRaiser& s = raiser();
    World::get().destroy(*World::get().findByPath("R"));
    // Destruction takes effect in the step; without it R would still be there when the list is
    // raised.
    World::get().step(1.0f / 60);
    s.said.invoke(std::string("Hats"), Score{"Cap", 1});
    EXPECT_EQ(World::get().findByPath("R"), nullptr);
    // The binding is skipped but not removed, so the list still counts one entry.
    EXPECT_EQ(s.said.size(), 1u);
}

TEST_F(EventValues, CodeListenersReceiveTheValuesInOrder) {
    EventList list = EventList::raising<std::string, Score>();
    std::vector<std::string> got;
    // A listener given through listen receives the raised values, one given through add receives
    // none. Both share one list and run in the order they were added, hence "ab" before "plain".
    list.listen<std::string, Score>([&](const std::string& t, const Score& s) { got.push_back(t + s.who); });
    list.add([&] { got.push_back("plain"); });
    list.invoke(std::string("a"), Score{"b", 0});
    EXPECT_EQ(got, (std::vector<std::string>{"ab", "plain"}));
    EXPECT_EQ(parameterListText(list.raises()), "(text, Score)");
}

// One faulty binding: a label for failure output, the list it is put on, its JSON, and a part of
// the message the load must give.
struct BadBinding {
    const char* what;
    const char* list;
    const char* binding;
    const char* message;
};

class EventValuesFaults : public EventValues, public testing::WithParamInterface<BadBinding> {};

TEST_P(EventValuesFaults, LoadingFailsWithTheBindingsPointerAndWhy) {
    const BadBinding& c = GetParam();
    Content::Result r = load(c.list, c.binding);
    ASSERT_FALSE(r.ok()) << c.what;
    // Exactly one fault, so that a bad binding is not reported a second time under another
    // message.
    ASSERT_EQ(r.faults.size(), 1u) << c.what;
    // Searches for a part of the text, because the full fault also holds the file, position and
    // pointer.
    EXPECT_NE(r.faults[0].text().find(c.message), std::string::npos) << c.what << ": " << r.faults[0].text();
    EXPECT_NE(r.faults[0].text().find("/objects/1/components/0/fields/"), std::string::npos)
        << r.faults[0].text();
}

// The cases cover a difference in type, a difference in the number of values, an argument given to
// an operation that needs two values, and a list that raises nothing. All name operations that do
// exist, so the signature or the argument is the only thing at fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventValuesFaults,
    testing::Values(
        BadBinding{"values of other types", "counted",
                   R"({"target": "R", "component": "ValuesRecorder", "operation": "Take"})",
                   "ValuesRecorder.Take receives (text, Score), but the list raises (int)"},
        BadBinding{"one value where two are raised", "said",
                   R"({"target": "R", "component": "ValuesRecorder", "operation": "Hear"})",
                   "ValuesRecorder.Hear receives (text), but the list raises (text, Score)"},
        BadBinding{"an argument for a two-value operation", "said",
                   R"({"target": "R", "component": "ValuesRecorder", "operation": "Take", "argument": "x"})",
                   "ValuesRecorder.Take receives (text, Score) from a list that raises them"},
        BadBinding{"a two-value operation on a list raising nothing", "plain",
                   R"({"target": "R", "component": "ValuesRecorder", "operation": "Take"})",
                   "ValuesRecorder.Take receives (text, Score), but the list raises ()"}));

TEST_F(EventValues, AScenarioOrContentArgumentCannotCallAValuesOperation) {
    // No bindings are needed here; the scene is loaded only to have a recorder to call.
    Content::Result r = load("counted", "");
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    std::string why;
    // The string would fit Take's first parameter, yet the call is refused as a whole: it returns
    // false, fills in the reason and leaves the recorder's log empty.
    EXPECT_FALSE(Registry::call(recorder(), "Take", Argument{std::string("Hats")}, &why));
    EXPECT_EQ(why, "ValuesRecorder.Take takes raised values, not a string");
    EXPECT_TRUE(recorder().heard.empty());
}

} // namespace
} // namespace engine
