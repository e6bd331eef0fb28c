#include "engine/content/Content.h"

#include "engine/content/JsonRecord.h"
#include "engine/content/Scenes.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

enum class Mood { Calm, Alert };

struct Waypoint {
    std::string label;
    glm::vec3 at{0.0f};
    static void describe(Fields<Waypoint>& f) { f("label", &Waypoint::label)("at", &Waypoint::at); }
};

class Guard : public Component {
public:
    float speed = 1;
    int count = 0;
    bool brave = false;
    std::string title;
    Mood mood = Mood::Calm;
    Ref<Entity> target;
    Ref<Guard> buddy;
    std::vector<Waypoint> route;
    EventList onCaught;
    ResourcePath icon;
    int created = 0;
    std::vector<std::string> heard;

    void Shout() { heard.push_back("shout"); }
    void Say(std::string text) { heard.push_back(text); }
    void SetCount(int n) { count = n; }
    void Greet(Entity* who) { heard.push_back(who ? who->name() : "nobody"); }

protected:
    void onCreate() override { ++created; }
};

void registerTestTypes() {
    static bool done = false;
    if (done)
        return;
    done = true;
    Registry::enumeration<Mood>({"Calm", "Alert"});
    Registry::add<Guard>("Guard")
        .field("speed", &Guard::speed)
        .field("count", &Guard::count)
        .field("brave", &Guard::brave)
        .field("title", &Guard::title)
        .field("mood", &Guard::mood)
        .field("target", &Guard::target)
        .field("buddy", &Guard::buddy)
        .field("route", &Guard::route)
        .field("onCaught", &Guard::onCaught)
        .field("icon", &Guard::icon)
        .operation("Shout", &Guard::Shout)
        .operation("Say", &Guard::Say)
        .operation("SetCount", &Guard::SetCount)
        .operation("Greet", &Guard::Greet);
}

class ContentTest : public testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        dir = fs::temp_directory_path() / ("stealth-content-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Levels");
        Content::setRoot(dir);
    }
    void TearDown() override {
        Content::setRoot(STEALTH_SOURCE_CONTENT);
        fs::remove_all(dir);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
};

const char* scene = R"({
  "scene": "Test",
  "objects": [
    {"name": "Player", "tag": "Player", "position": [1, 2, 3]},
    {"name": "Guards", "children": [
      {"name": "A", "components": [{"type": "Guard", "fields": {
        "speed": 3.5, "count": 2, "brave": true, "title": "Sarge", "mood": "Alert",
        "target": "Player", "buddy": "Guards/B", "icon": "ItemsImage/Key",
        "route": [{"label": "gate", "at": [0, 0, 5]}],
        "onCaught": [
          {"target": "Guards/B", "component": "Guard", "operation": "Say", "argument": "caught"},
          {"target": "Guards/B", "component": "Guard", "operation": "Greet", "argument": "Player"},
          {"target": "Player", "component": "Entity", "operation": "SetActive", "argument": false},
          {"target": "Guards/B", "component": "Guard", "operation": "SetCount", "argument": 7}
        ]}}]},
      {"name": "B", "active": false, "components": [{"type": "Guard", "enabled": false}]}
    ]}
  ]
})";

TEST_F(ContentTest, SceneLoadsFieldsReferencesAndEventLists) {
    write("scene.json", scene);
    Content::Result r = Content::loadScene("scene.json");
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    ASSERT_EQ(r.roots.size(), 2u);
    World& world = World::get();
    Guard* a = world.findByPath("Guards/A")->getComponent<Guard>();
    Guard* b = world.findByPath("Guards/B")->getComponent<Guard>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->speed, 3.5f);
    EXPECT_EQ(a->count, 2);
    EXPECT_TRUE(a->brave);
    EXPECT_EQ(a->title, "Sarge");
    EXPECT_EQ(a->mood, Mood::Alert);
    EXPECT_EQ(a->target.get(), world.find("Player"));
    EXPECT_EQ(a->buddy.get(), b);
    EXPECT_EQ(a->icon.path, "ItemsImage/Key");
    ASSERT_EQ(a->route.size(), 1u);
    EXPECT_EQ(a->route[0].at, glm::vec3(0, 0, 5));
    EXPECT_EQ(world.find("Player")->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(a->created, 1);
    EXPECT_EQ(b->created, 0) << "an inactive object is not created";
    EXPECT_FALSE(b->enabled());

    a->onCaught.invoke();
    EXPECT_EQ(b->heard, (std::vector<std::string>{"caught", "Player"}));
    EXPECT_EQ(b->count, 7);
    EXPECT_EQ(world.find("Player"), nullptr) << "SetActive(false) ran";

    world.destroy(*world.findByPath("Guards/B"));
    world.step(0);
    a->onCaught.invoke(); // the gone target is skipped
}

TEST_F(ContentTest, TemplatesInstantiateAtAPoseAndInsideScenes) {
    write("Levels/Post.json", R"({"template": {"name": "Post", "children": [
        {"name": "Guard", "components": [{"type": "Guard", "fields": {"target": "Post"}}]}]}})");
    Content::Result r = Content::instantiate("Levels/Post", {5, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    Entity* post = r.roots[0];
    EXPECT_EQ(post->transform().position(), glm::vec3(5, 0, 0));
    Guard* g = post->transform().find("Guard")->entity().getComponent<Guard>();
    EXPECT_EQ(g->target.get(), post) << "paths in a template start at its root";

    write("scene.json",
          R"({"objects": [{"template": "Levels/Post", "name": "Post2", "position": [0, 0, 9]}]})");
    r = Content::loadScene("scene.json");
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    EXPECT_EQ(r.roots[0]->name(), "Post2");
    EXPECT_EQ(r.roots[0]->transform().position(), glm::vec3(0, 0, 9));
}

struct FaultCase {
    const char* what;
    const char* text;
    const char* pointer;
    const char* message;
    int line = 1;
};

TEST_F(ContentTest, EachFaultNamesFilePointerAndPlaceAndLoadsNothing) {
    const FaultCase cases[] = {
        {"unknown type", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "/objects/0/components/0/type", "unknown component type \"Nope\""},
        {"unknown field", R"({"objects": [{"components": [{"type": "Guard", "fields": {"sped": 1}}]}]})",
         "/objects/0/components/0/fields/sped", "Guard has no field \"sped\""},
        {"wrong field type",
         R"({"objects": [{"components": [{"type": "Guard", "fields": {"speed": "x"}}]}]})",
         "/objects/0/components/0/fields/speed", "expected a number, found a string"},
        {"unresolved reference",
         R"({"objects": [{"components": [{"type": "Guard", "fields": {"target": "Ghost"}}]}]})",
         "/objects/0/components/0/fields/target", "no object at path \"Ghost\""},
        {"unknown operation",
         R"({"objects": [{"name": "G", "components": [{"type": "Guard", "fields": {"onCaught": [
            {"target": "G", "component": "Guard", "operation": "Fly"}]}}]}]})",
         "/objects/0/components/0/fields/onCaught/0/operation", "Guard has no operation \"Fly\"", 2},
        {"wrong argument",
         R"({"objects": [{"name": "G", "components": [{"type": "Guard", "fields": {"onCaught": [
            {"target": "G", "component": "Guard", "operation": "SetCount", "argument": "seven"}]}}]}]})",
         "/objects/0/components/0/fields/onCaught/0/argument", "SetCount takes an int, found a string", 2},
        {"bad enum", R"({"objects": [{"components": [{"type": "Guard", "fields": {"mood": "Sleepy"}}]}]})",
         "/objects/0/components/0/fields/mood", "unknown member \"Sleepy\""},
        {"bad layer", R"({"objects": [{"layer": 40}]})", "/objects/0/layer",
         "layer 40 is out of range 0 to 31"},
    };
    for (const auto& c : cases) {
        write("bad.json", c.text);
        std::size_t before = World::get().entities().size();
        Content::Result r = Content::loadScene("bad.json");
        ASSERT_EQ(r.faults.size(), 1u) << c.what;
        EXPECT_EQ(r.faults[0].file, "bad.json") << c.what;
        EXPECT_EQ(r.faults[0].pointer, c.pointer) << c.what;
        EXPECT_EQ(r.faults[0].message, c.message) << c.what;
        EXPECT_EQ(r.faults[0].line, c.line) << c.what;
        EXPECT_GT(r.faults[0].column, 1) << c.what;
        EXPECT_TRUE(r.roots.empty()) << c.what;
        EXPECT_EQ(World::get().entities().size(), before) << c.what;
    }
}

TEST_F(ContentTest, SyntaxErrorsGiveLineAndColumn) {
    write("broken.json", "{\n  \"objects\": [\n    {\"name\": }\n  ]\n}\n");
    ContentFaults faults = Content::validateAll("broken.json");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].line, 3);
    EXPECT_EQ(faults[0].text().rfind("broken.json:3:", 0), 0u) << faults[0].text();
}

TEST_F(ContentTest, ValidateReportsEveryFaultAndRunsNoHook) {
    write("two.json",
          R"({"objects": [{"components": [{"type": "Guard", "fields": {"speed": true, "count": 1.5}}]}]})");
    write("good.json", R"({"objects": [{"name": "X", "components": [{"type": "Guard"}]}]})");
    write("odd.json", R"({"something": 1})");
    write("build.json", R"({"scenes": ["good.json", "missing.json"]})");
    ContentFaults faults = Content::validateAll();
    std::vector<std::string> texts;
    for (const auto& f : faults)
        texts.push_back(f.file + " " + f.pointer + " " + f.message);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "build.json /scenes/1 build index 1 names \"missing.json\", which is not a file",
                         "odd.json / not a scene, a template or a known data file",
                         "two.json /objects/0/components/0/fields/speed expected a number, found a boolean",
                         "two.json /objects/0/components/0/fields/count expected an integer, found a number",
                     }));
    EXPECT_TRUE(World::get().entities().empty());
}

TEST_F(ContentTest, AsyncLoadCompletesOnALaterFrameAndKeepsSurvivors) {
    write("menu.json", R"({"objects": [{"name": "Menu"}]})");
    write("level.json", R"({"objects": [{"name": "Level"}]})");
    write("build.json", R"({"scenes": ["menu.json", "level.json"]})");
    ASSERT_TRUE(Scenes::loadBuildList().empty());
    ASSERT_TRUE(Scenes::loadNow(0));
    World& world = World::get();
    world.find("Menu")->keepAcrossLoads();
    world.createEntity("Temporary");
    auto load = Scenes::loadAsync(1);
    EXPECT_FALSE(load->isDone());
    EXPECT_NE(world.find("Temporary"), nullptr);
    world.step(0.016f);
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(Scenes::activeIndex(), 1);
    EXPECT_NE(world.find("Menu"), nullptr);
    EXPECT_NE(world.find("Level"), nullptr);
    EXPECT_EQ(world.find("Temporary"), nullptr);
    EXPECT_EQ(Trace::find("scene").size(), 4u);

    auto bad = Scenes::loadAsync(7);
    EXPECT_TRUE(bad->isDone());
    EXPECT_TRUE(bad->failed());
}

struct BagItem {
    std::string Name;
    static void describe(Fields<BagItem>& f) { f("Name", &BagItem::Name); }
};
struct Bag {
    std::vector<BagItem> BagItems;
    static void describe(Fields<Bag>& f) { f("BagItems", &Bag::BagItems); }
};

TEST(JsonRecord, WritesTheExactShapeAndRefusesOtherShapes) {
    Bag bag{{{"A"}, {""}}};
    EXPECT_EQ(toJson(bag), R"({"BagItems":[{"Name":"A"},{"Name":""}]})");
    auto back = fromJson<Bag>(R"({"BagItems":[{"Name":"B"}]})");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->BagItems[0].Name, "B");
    std::string why;
    EXPECT_FALSE(fromJson<Bag>("{\"BagItems\":[{\"Name\":3}]}", &why));
    EXPECT_EQ(why, "/BagItems/0/Name: expected a string, found an integer");
    EXPECT_FALSE(fromJson<Bag>("not json", &why));
    EXPECT_FALSE(fromJson<Bag>("", &why));
}

} // namespace
} // namespace engine
