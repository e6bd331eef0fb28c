/*
 * Writes small JSON files into a temporary content folder, loads them as scenes, templates or
 * records, and checks the resulting objects or the exact faults. The fixture registers its test
 * components and points Content at the folder before each test, then restores the source content
 * root. Scene tests follow the data from text to entities, fields, references and event lists, and
 * look at hooks, trace rows and log lines to see the order of things. Fault tests also check that
 * a refused load leaves no objects behind. The tests at the end need no folder: they turn text
 * into records and back, including texts that two records share.
 */
#include "engine/content/Content.h"

#include "engine/content/Json.h"
#include "engine/content/JsonRecord.h"
#include "engine/content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <fmt/format.h>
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
    // Ties the JSON key to the member. Each call returns something that can be called again, so
    // the pairs chain.
    static void describe(Fields<Waypoint>& f) { f("label", &Waypoint::label)("at", &Waypoint::at); }
};

// Carries a field of each kind the scene below fills: numbers, a flag, text, an enum, references
// to an entity and to a component, a list of records, an event list and a resource path. Its two
// counters tell construction apart from the creation hook: `made` rises in the constructor,
// `created` only when onCreate runs.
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
    // What the operations were called with, in call order, so a test can check the sequence of an
    // event list.
    std::vector<std::string> heard;
    static inline int made = 0; // every Guard ever constructed

    Guard() { ++made; }

    void Shout() { heard.push_back("shout"); }
    void Say(std::string text) { heard.push_back(text); }
    void SetCount(int n) { count = n; }
    // Accepts null, so a call without an entity is still recorded.
    void Greet(Entity* who) { heard.push_back(who ? who->name() : "nobody"); }

protected:
    void onCreate() override { ++created; }
};

// Writes down, when created, the roots that exist at that moment.
class Witness : public Component {
public:
    static inline std::vector<std::string> rootsSeen;

protected:
    void onCreate() override {
        // Starts afresh, so the list holds only what the latest Witness saw.
        rootsSeen.clear();
        for (Entity* root : World::get().roots())
            rootsSeen.push_back(root->name());
    }
};

void registerTestTypes() {
    // SetUp calls this before each test, but the types are registered once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Names stand in the order of the enumerators: "Alert" in a file must become Mood::Alert.
    Registry::enumeration<Mood>({"Calm", "Alert"});
    // The strings are the spellings that scene files use for fields and operations. A change here
    // has to be made in the JSON texts and in the expected fault messages too.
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
    Registry::add<Witness>("Witness");
}

class ContentTest : public testing::Test {
protected:
    void SetUp() override {
        registerTestTypes();
        dir = fs::temp_directory_path() / ("stealth-content-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left, so old files cannot
        // show up when the whole folder is validated.
        fs::remove_all(dir);
        // Levels has to exist up front, because opening a file for writing does not create its
        // folder.
        fs::create_directories(dir / "Levels");
        Content::setRoot(dir);
    }
    void TearDown() override {
        // The root is moved away before the folder it points at is deleted.
        Content::setRoot(STEALTH_SOURCE_CONTENT);
        fs::remove_all(dir);
    }
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // when the test goes on to load it. Writing the same name again replaces the old text.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
};

// Object A refers to Guards/B, which comes later in the text, so references can only be resolved
// once the objects exist. B is both inactive and has a disabled Guard, to show that it can still
// be a target. The four bindings cover a text, an entity, a boolean and an integer argument.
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
    // The streamed message is evaluated only if the assertion fails, so faults[0] is not touched
    // on a load without faults.
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    // Only Player and Guards are roots; A and B hang below Guards.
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

    // Drops the rows of loading, so the comparison below sees the event list alone.
    Trace::clear();
    a->onCaught.invoke();
    // Say got its text as it stood, while Greet got the entity found at that path: the second
    // entry is that entity's name. Both calls reached B although it is inactive.
    EXPECT_EQ(b->heard, (std::vector<std::string>{"caught", "Player"}));
    EXPECT_EQ(b->count, 7);
    // find() passes over inactive objects, whereas findByPath() above did return the inactive B.
    EXPECT_EQ(world.find("Player"), nullptr) << "SetActive(false) ran";
    // Each binding is a row before its call runs, with its argument as content gave it.
    const std::vector<std::string> wiring{"0.000 call Guards/B#Guard.Say(\"caught\")",
                                          "0.000 call Guards/B#Guard.Greet(Player)",
                                          "0.000 call Player#Entity.SetActive(false)", "0.000 hide Player",
                                          "0.000 call Guards/B#Guard.SetCount(7)"};
    EXPECT_EQ(Trace::lines(), wiring);

    world.destroy(*world.findByPath("Guards/B"));
    // A step of 0 s gives the world a frame to finish the removal while the clock stays at 0.000
    // for the rows below.
    world.step(0);
    Trace::clear();
    a->onCaught.invoke(); // the gone target is skipped, and so is its row
    // The player is already hidden: the call is a row, the switch is none.
    EXPECT_EQ(Trace::lines(), (std::vector<std::string>{"0.000 call Player#Entity.SetActive(false)"}));
}

TEST_F(ContentTest, TemplatesInstantiateAtAPoseAndInsideScenes) {
    write("Levels/Post.json", R"({"template": {"name": "Post", "children": [
        {"name": "Guard", "components": [{"type": "Guard", "fields": {"target": "Post"}}]}]}})");
    // glm's quaternion constructor takes w first, so this is no rotation.
    Content::Result r = Content::instantiate("Levels/Post", {5, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    Entity* post = r.roots[0];
    EXPECT_EQ(post->transform().position(), glm::vec3(5, 0, 0));
    Guard* g = post->transform().find("Guard")->entity().getComponent<Guard>();
    EXPECT_EQ(g->target.get(), post) << "paths in a template start at its root";

    // Name and position given beside "template" replace those of the template's root for this
    // instance.
    write("scene.json",
          R"({"objects": [{"template": "Levels/Post", "name": "Post2", "position": [0, 0, 9]}]})");
    r = Content::loadScene("scene.json");
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    EXPECT_EQ(r.roots[0]->name(), "Post2");
    EXPECT_EQ(r.roots[0]->transform().position(), glm::vec3(0, 0, 9));

    // "at" adds to the instance's own child instead of making a second one.
    write("scene.json", R"({"objects": [{"template": "Levels/Post", "children": [
        {"at": "Guard", "tag": "npc", "components": [{"type": "Witness"}],
         "children": [{"name": "Hat", "components": [{"type": "Guard", "fields": {"target": "Post/Guard"}}]}]}]}]})");
    r = Content::loadScene("scene.json");
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    Entity& guard = r.roots[0]->transform().find("Guard")->entity();
    // Still one child: the "at" entry was merged into the template's Guard. A count of 2 would
    // mean that a second Guard had been made beside it.
    EXPECT_EQ(r.roots[0]->transform().childCount(), 1u);
    EXPECT_EQ(guard.tag(), "npc");
    // The merged child keeps the template's component and gains the added one.
    EXPECT_NE(guard.getComponent<Guard>(), nullptr);
    EXPECT_NE(guard.getComponent<Witness>(), nullptr);
    Entity* hat = r.roots[0]->transform().find("Guard/Hat")
                      ? &r.roots[0]->transform().find("Guard/Hat")->entity()
                      : nullptr;
    ASSERT_NE(hat, nullptr);
    // Hat's path is written in the scene, so it starts at the scene's roots, and it resolves to
    // the merged child.
    EXPECT_EQ(hat->getComponent<Guard>()->target.get(), &guard);
}

// One bad text and the single fault it must give. Message and pointer are compared whole, so
// rewording a message means changing it here. `line` is 1 unless the text itself has a line break
// before the fault.
struct FaultCase {
    const char* what;
    const char* text;
    const char* pointer;
    const char* message;
    int line = 1;
};

// The numeric cases sit just past different limits. 4294967297 is 2^32 + 1 and would turn into the
// valid layer 1 if it were cut to 32 bits before the check. 1e39 fits a double but not a float,
// whose largest value is about 3.4e38, while 1e400 is too big for a double and is refused by the
// parser. 18446744073709551615 is 2^64 - 1, too big for a signed 64-bit integer, so it counts as a
// number that is no integer.
TEST_F(ContentTest, EachFaultNamesFilePointerAndPlaceAndLoadsNothing) {
    // Pointers lead to the exact value at fault: the second coordinate of a position ends in /1,
    // and a wrong argument is reached through its place in the event list. The two bad template
    // paths are refused for their form, with a message of their own rather than one about a file
    // not found.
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
        {"layer beyond an int", R"({"objects": [{"layer": 4294967297}]})", "/objects/0/layer",
         "4294967297 is out of range -2147483648 to 2147483647"},
        {"number beyond a double",
         R"({"objects": [{"components": [{"type": "Guard", "fields": {"speed": 1e400}}]}]})",
         "/objects/0/components/0/fields/speed", "number overflow parsing '1e400'"},
        {"number beyond a float",
         R"({"objects": [{"components": [{"type": "Guard", "fields": {"speed": 1e39}}]}]})",
         "/objects/0/components/0/fields/speed", "1e+39 is out of range for a float"},
        {"vector beyond a float", R"({"objects": [{"position": [0, -1e39, 0]}]})", "/objects/0/position/1",
         "-1e+39 is out of range for a float"},
        {"integer beyond an int",
         R"({"objects": [{"components": [{"type": "Guard", "fields": {"count": 9223372036854775807}}]}]})",
         "/objects/0/components/0/fields/count",
         "9223372036854775807 is out of range -2147483648 to 2147483647"},
        {"integer beyond 64 bits",
         R"({"objects": [{"components": [{"type": "Guard", "fields": {"count": 18446744073709551615}}]}]})",
         "/objects/0/components/0/fields/count", "expected an integer, found a number"},
        {"enum value of no member",
         R"({"objects": [{"components": [{"type": "Guard", "fields": {"mood": 7}}]}]})",
         "/objects/0/components/0/fields/mood", "7 is not a member's value"},
        {"template outside the content", R"({"objects": [{"template": "../outside/Evil"}]})",
         "/objects/0/template", "template path \"../outside/Evil\" leaves the content folder"},
        {"template by absolute path", R"({"objects": [{"template": "/etc/passwd"}]})", "/objects/0/template",
         "template path \"/etc/passwd\" must be relative to the content folder"},
        {"at on a root", R"({"objects": [{"at": "Guard"}]})", "/objects/0/at",
         "no object at \"Guard\" under the scene's roots"},
        {"at naming no child", R"({"objects": [{"name": "P", "children": [{"at": "Ghost"}]}]})",
         "/objects/0/children/0/at", "no object at \"Ghost\" under \"P\""},
        {"at with a template",
         R"({"objects": [{"name": "P", "children": [{"name": "C"}, {"at": "C", "template": "Levels/X"}]}]})",
         "/objects/0/children/1/at",
         "an object with \"at\" adds to one that exists: it takes no \"template\""},
    };
    for (const auto& c : cases) {
        write("bad.json", c.text);
        // Taken before each load, since the check is that the number of entities has not changed.
        std::size_t before = World::get().entities().size();
        Content::Result r = Content::loadScene("bad.json");
        // Exactly one: a single mistake must not set off further faults. Asserted, because the
        // lines below index the first one.
        ASSERT_EQ(r.faults.size(), 1u) << c.what;
        EXPECT_EQ(r.faults[0].file, "bad.json") << c.what;
        EXPECT_EQ(r.faults[0].pointer, c.pointer) << c.what;
        EXPECT_EQ(r.faults[0].message, c.message) << c.what;
        EXPECT_EQ(r.faults[0].line, c.line) << c.what;
        // Every fault lies inside its line, so column 1 would mean that the position was lost.
        EXPECT_GT(r.faults[0].column, 1) << c.what;
        EXPECT_TRUE(r.roots.empty()) << c.what;
        EXPECT_EQ(World::get().entities().size(), before) << c.what;
    }
}

// Puts `depth` openings before `inner` and as many closings after it: nested(2, "[", "]", "") is
// "[[]]". With an empty `close` it also builds paths: nested(2, "n/", "", "leaf") is "n/n/leaf".
std::string nested(int depth, const std::string& open, const std::string& close, const std::string& inner) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// A chain of objects `depth` deep: {"name": "n", "children": [{"name": "n", "children": [...]}]}.
std::string hierarchy(int depth) {
    // The leaf is itself one level, hence depth - 1 wrappers: hierarchy(3) is two objects named n
    // around a leaf.
    return nested(depth - 1, R"({"name": "n", "children": [)", "]}", R"({"name": "leaf"})");
}

TEST_F(ContentTest, NestingPastTheLimitsIsOneFaultNotACrash) {
    struct DepthCase {
        const char* what;
        std::string text;
        const char* message;
    };
    // Two limits are at work, one on raw JSON nesting and one on objects within objects. Each
    // object level costs two JSON levels, its own braces and its children array. So 129 objects
    // need about 260 levels, which stays under 512 and reaches the object limit, while 9,000
    // objects run into the JSON limit first.
    const DepthCase cases[] = {
        {"20,000 nested arrays", R"({"objects": [)" + nested(20000, "[", "]", "") + "]}",
         "arrays and objects nest deeper than 512 levels"},
        {"9,000 nested objects", R"({"objects": [)" + hierarchy(9000) + "]}",
         "arrays and objects nest deeper than 512 levels"},
        {"129 nested objects", R"({"objects": [)" + hierarchy(129) + "]}",
         "objects nest deeper than 128 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("deep.json", c.text);
        Content::Result r = Content::loadScene("deep.json");
        ASSERT_EQ(r.faults.size(), 1u);
        EXPECT_EQ(r.faults[0].message, c.message);
        EXPECT_EQ(r.faults[0].line, 1);
        EXPECT_GT(r.faults[0].column, 500) << "placed at the value past the limit";
        EXPECT_TRUE(World::get().entities().empty());
        // Validation has to stop at the same limits as loading, again with one fault.
        EXPECT_EQ(Content::validateAll("deep.json").size(), 1u);
    }

    // Exactly at the limit must still load, which fixes the boundary between this depth and the
    // refused 129.
    write("deep.json", R"({"objects": [)" + hierarchy(Content::maxHierarchyDepth) + "]}");
    Content::Result r = Content::loadScene("deep.json");
    ASSERT_TRUE(r.ok()) << r.faults[0].text();
    // The path has one "n/" for each wrapper, so finding the leaf proves that the whole chain was
    // built.
    EXPECT_NE(World::get().findByPath(nested(Content::maxHierarchyDepth - 1, "n/", "", "leaf")), nullptr);
}

TEST_F(ContentTest, AFileWithManyFaultsPlacesTheFirstHundred) {
    // Layers run from 100 to 1099, all outside 0 to 31, so each of the 1000 objects is a fault of
    // its own. Doubled braces in the format string stand for single ones in the text.
    std::string objects;
    for (int i = 0; i < 1000; ++i)
        objects += fmt::format(R"({}{{"layer": {}}})", i ? ", " : "", 100 + i);
    write("many.json", R"({"objects": [)" + objects + "]}");
    Content::Result r = Content::loadScene("many.json");
    // The extra entry is the closing notice. Index 99 is thus the last fault with a place, and
    // back() is the notice, whose text has a file but no line or pointer.
    ASSERT_EQ(r.faults.size(), Content::maxFaultsPerFile + 1);
    EXPECT_EQ(r.faults[99].pointer, "/objects/99/layer");
    EXPECT_EQ(r.faults.back().text(), "many.json: more faults left out after the first 100");
    EXPECT_TRUE(World::get().entities().empty());
}

TEST_F(ContentTest, TemplatesCountTowardsTheDepthAndACycleNamesItsChain) {
    // Levels/Chain0 holds Chain1 below its root, and so on: one level per template.
    const int chain = Content::maxHierarchyDepth + 1;
    for (int i = 0; i < chain; ++i)
        write(fmt::format("Levels/Chain{}.json", i),
              i + 1 < chain
                  ? fmt::format(
                        R"({{"template": {{"name": "C", "children": [{{"template": "Levels/Chain{}"}}]}}}})",
                        i + 1)
                  : R"({"template": {"name": "End"}})");
    Content::Result r = Content::instantiate("Levels/Chain0");
    ASSERT_EQ(r.faults.size(), 1u);
    // Only the beginning is compared, since the rest of the message says where the template was
    // used.
    EXPECT_TRUE(r.faults[0].message.starts_with("objects nest deeper than 128 levels (template used at"))
        << r.faults[0].message;
    EXPECT_TRUE(World::get().entities().empty());

    // The "./" makes the reference differ from the file's own path as text. The cycle is found
    // only if paths are brought to one form before comparison, and the message shows that form.
    write("Levels/Self.json", R"({"template": {"name": "S", "children": [{"template": "Levels/./Self"}]}})");
    write("Levels/A.json", R"({"template": {"name": "A", "children": [{"template": "Levels/B"}]}})");
    write("Levels/B.json", R"({"template": {"name": "B", "children": [{"template": "Levels/A"}]}})");
    write("Levels/Good.json", R"({"template": {"name": "Good"}})");
    struct CycleCase {
        const char* start;
        const char* file;
        const char* message;
    };
    // The fault belongs to the file whose reference closes the circle: starting from A that is
    // B.json, starting from B it is A.json. When that file was itself pulled in by another, the
    // message adds where. Self has no such ending, because the load started in it.
    const CycleCase cases[] = {
        {"Levels/Self", "Levels/Self.json", "template cycle: Levels/Self -> Levels/Self"},
        {"Levels/A", "Levels/B.json",
         "template cycle: Levels/A -> Levels/B -> Levels/A (template used at "
         "Levels/A.json:/template/children/0/template)"},
        {"Levels/B", "Levels/A.json",
         "template cycle: Levels/B -> Levels/A -> Levels/B (template used at "
         "Levels/B.json:/template/children/0/template)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        r = Content::instantiate(c.start);
        ASSERT_EQ(r.faults.size(), 1u);
        EXPECT_EQ(r.faults[0].file, c.file);
        EXPECT_EQ(r.faults[0].pointer, "/template/children/0/template");
        EXPECT_EQ(r.faults[0].message, c.message);
        EXPECT_TRUE(World::get().entities().empty());
        // Validation finds the cycle too, without making any object.
        ContentFaults faults = Content::validateAll(std::string(c.start) + ".json");
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_TRUE(faults[0].message.starts_with("template cycle: ")) << faults[0].message;
    }
    // Run after the cycles, so a template still marked as being loaded would show up here.
    r = Content::instantiate("Levels/Good");
    EXPECT_TRUE(r.ok()) << "a refused cycle leaves nothing behind";

    r = Content::instantiate("../Levels/Good");
    ASSERT_EQ(r.faults.size(), 1u);
    EXPECT_EQ(r.faults[0].message, "template path \"../Levels/Good\" leaves the content folder");
}

TEST_F(ContentTest, SyntaxErrorsGiveLineAndColumn) {
    write("broken.json", "{\n  \"objects\": [\n    {\"name\": }\n  ]\n}\n");
    ContentFaults faults = Content::validateAll("broken.json");
    ASSERT_EQ(faults.size(), 1u);
    // The missing value is on the third line of the text, after the opening brace and the
    // "objects" line.
    EXPECT_EQ(faults[0].line, 3);
    // rfind with position 0 can only match at the start, so this tests a prefix.
    EXPECT_EQ(faults[0].text().rfind("broken.json:3:", 0), 0u) << faults[0].text();
}

TEST_F(ContentTest, ValidateReportsEveryFaultAndRunsNoHook) {
    // Two wrong fields in one component, to show that checking goes on after the first fault.
    write("two.json",
          R"({"objects": [{"components": [{"type": "Guard", "fields": {"speed": true, "count": 1.5}}]}]})");
    write("good.json", R"({"objects": [{"name": "X", "components": [{"type": "Guard"}]}]})");
    write("odd.json", R"({"something": 1})");
    write("build.json", R"({"scenes": ["good.json", "missing.json"]})");
    // With no file named, the whole folder is checked. good.json adds nothing to the result.
    ContentFaults faults = Content::validateAll();
    std::vector<std::string> texts;
    for (const auto& f : faults)
        texts.push_back(f.file + " " + f.pointer + " " + f.message);
    // The order is part of the check: files by name, and within two.json the faults in the order
    // of the text.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "build.json /scenes/1 build index 1 names \"missing.json\", which is not a file",
                         "odd.json / not a scene, a template or a known data file",
                         "two.json /objects/0/components/0/fields/speed expected a number, found a boolean",
                         "two.json /objects/0/components/0/fields/count expected an integer, found a number",
                     }));
    EXPECT_TRUE(World::get().entities().empty());
}

TEST_F(ContentTest, ASceneLoadMakesItsObjectsOnceAndAFaultKeepsTheCurrentScene) {
    write("menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Guard"}]}]})");
    write("level.json", R"({"objects": [{"name": "Level", "components": [{"type": "Witness"}]},
                                       {"name": "Post", "components": [{"type": "Guard"}]}]})");
    // The first object is valid and the second is not, so the load fails after it has already made
    // something that must be undone.
    write("broken.json",
          R"({"objects": [{"name": "Half", "components": [{"type": "Guard"}]}, {"layer": 99}]})");
    write("build.json", R"({"scenes": ["menu.json", "level.json", "broken.json"]})");
    ASSERT_TRUE(Scenes::loadBuildList().empty());
    World& world = World::get();
    // Made outside any scene and marked to survive, so it should outlast each load below and keep
    // scene index -1.
    world.createEntity("Kept").keepAcrossLoads();

    // The counter is static and other tests add to it, so it starts from 0 here.
    Guard::made = 0;
    ASSERT_TRUE(Scenes::loadNow(0));
    EXPECT_EQ(Guard::made, 1) << "made once, not once to check and once to keep";
    Guard* menu = world.find("Menu")->getComponent<Guard>();
    EXPECT_EQ(menu->created, 1);
    EXPECT_EQ(world.find("Menu")->sceneIndex(), 0);

    EXPECT_FALSE(Scenes::loadNow(2));
    // Half's Guard was constructed before the fault came up, which is why the count rises although
    // the load failed.
    EXPECT_EQ(Guard::made, 2);
    EXPECT_EQ(world.find("Half"), nullptr) << "what the faulty load made is gone";
    ASSERT_NE(world.find("Menu"), nullptr) << "the current scene stays";
    // The same pointer as before: the current scene was left in place, not removed and loaded
    // again.
    EXPECT_EQ(world.find("Menu")->getComponent<Guard>(), menu);
    EXPECT_EQ(Scenes::activeIndex(), 0);
    EXPECT_EQ(world.currentSceneIndex(), 0);
    ASSERT_FALSE(Log::lines().empty());
    // The log line joins file, line, column, pointer and message, so one line is enough to find
    // the bad value.
    EXPECT_EQ(Log::lines().back().text,
              "broken.json:1:77: /objects/1/layer: layer 99 is out of range 0 to 31");
    // Kept and Menu; neither Half nor the object with the bad layer remains.
    EXPECT_EQ(world.roots().size(), 2u);

    ASSERT_TRUE(Scenes::loadNow(1));
    EXPECT_EQ(Guard::made, 3);
    // Witness sits on Level, yet it sees Post, which comes after it in the file. The new roots
    // therefore all exist before the first creation hook runs.
    EXPECT_EQ(Witness::rootsSeen, (std::vector<std::string>{"Kept", "Level", "Post"}))
        << "the old scene is gone before the new one's hooks run";
    EXPECT_EQ(world.find("Menu"), nullptr);
    EXPECT_EQ(world.find("Post")->sceneIndex(), 1);
    EXPECT_EQ(world.find("Post")->getComponent<Guard>()->created, 1);
    EXPECT_EQ(world.find("Kept")->sceneIndex(), -1);
}

TEST_F(ContentTest, AsyncLoadCompletesOnALaterFrameAndKeepsSurvivors) {
    write("menu.json", R"({"objects": [{"name": "Menu"}]})");
    write("level.json", R"({"objects": [{"name": "Level"}]})");
    write("build.json", R"({"scenes": ["menu.json", "level.json"]})");
    ASSERT_TRUE(Scenes::loadBuildList().empty());
    ASSERT_TRUE(Scenes::loadNow(0));
    World& world = World::get();
    // Menu belongs to the scene being replaced and survives only because of this mark. Temporary
    // has no mark and goes.
    world.find("Menu")->keepAcrossLoads();
    world.createEntity("Temporary");
    auto load = Scenes::loadAsync(1);
    EXPECT_FALSE(load->isDone());
    // Asking for the load removes nothing yet; the exchange happens inside the next step.
    EXPECT_NE(world.find("Temporary"), nullptr);
    world.step(0.016f);
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(Scenes::activeIndex(), 1);
    EXPECT_NE(world.find("Menu"), nullptr);
    EXPECT_NE(world.find("Level"), nullptr);
    EXPECT_EQ(world.find("Temporary"), nullptr);
    // Counts the rows of both loads, the immediate one and the asynchronous one.
    EXPECT_EQ(Trace::find("scene").size(), 4u);

    // The build list has two entries, so index 7 can never load. The result is finished and failed
    // at once, without waiting for a frame.
    auto bad = Scenes::loadAsync(7);
    EXPECT_TRUE(bad->isDone());
    EXPECT_TRUE(bad->failed());
}

struct BagItem {
    std::string Name;
    // The key is spelled exactly as the member, capital included, and the JSON texts below depend
    // on it.
    static void describe(Fields<BagItem>& f) { f("Name", &BagItem::Name); }
};
struct Bag {
    std::vector<BagItem> BagItems;
    static void describe(Fields<Bag>& f) { f("BagItems", &Bag::BagItems); }
};

struct Tuning {
    float speed = 0;
    int count = 0;
    static void describe(Fields<Tuning>& f) { f("speed", &Tuning::speed)("count", &Tuning::count); }
};

TEST(JsonRecord, NumbersOutOfRangeAreRefusedWithTheirPointer) {
    EXPECT_EQ(toJson(Tuning{3.5f, 2}), R"({"speed":3.5,"count":2})");
    // Where a number is refused decides what the message holds. 1e400 already fails in the parser,
    // which knows line and column, while 1e39 parses and fails on conversion to float, with a
    // pointer only. -2147483649 is one below the smallest int, and 18446744073709551616 is 2^64.
    // The last text opens 604 arrays; its empty expectation means that only the end of the message
    // is compared.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"speed":1e39})", "/speed: 1e+39 is out of range for a float"},
        {R"({"speed":1e400})", "1:10: /speed: number overflow parsing '1e400'"},
        {R"({"count":-2147483649})", "/count: -2147483649 is out of range -2147483648 to 2147483647"},
        {R"({"count":18446744073709551616})", "/count: expected an integer, found a number"},
        {"[[[[" + std::string(600, '[') + "]]]]", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        std::string why;
        EXPECT_FALSE(fromJson<Tuning>(text, &why));
        if (*expected)
            EXPECT_EQ(why, expected);
        else
            EXPECT_TRUE(why.ends_with("arrays and objects nest deeper than 512 levels")) << why;
    }
}

TEST(Json, RepeatedKeysKeepTheLastValueInTheFirstPlace) {
    // Tried with no extra keys and with 30, so the rule is held for short and long objects alike.
    for (int extra : {0, 30}) {
        std::string text = R"({"a": 1, "b": 2)";
        for (int i = 0; i < extra; ++i)
            text += fmt::format(R"(, "k{}": {})", i, i);
        text += R"(, "a": 3, "a/b": 4})";
        auto value = Json::parse(text);
        ASSERT_TRUE(value);
        const Value::Object& members = value->asObject();
        // a, b and a/b plus the extra keys: the repeated "a" overwrites the first entry and adds
        // none.
        ASSERT_EQ(members.size(), std::size_t(3 + extra));
        EXPECT_EQ(members[0].first, "a");
        EXPECT_EQ(members[0].second.asInt(), 3);
        EXPECT_EQ(members[0].second.pointer(), "/a");
        // A slash inside a key is written ~1 in a JSON pointer. Unescaped, "/a/b" would mean
        // member b inside a.
        EXPECT_EQ(members.back().second.pointer(), "/a~1b");
    }
    // The byte 0xFF cannot occur in UTF-8. It comes out as EF BF BD, the encoding of the
    // replacement character U+FFFD.
    EXPECT_EQ(Json::dump(Value(std::string("\xff"))), "\"\xef\xbf\xbd\"")
        << "not UTF-8: replaced, not thrown";
}

TEST(JsonRecord, WritesTheExactShapeAndRefusesOtherShapes) {
    // The braces are, from outside in, the Bag, its vector and the items. An empty name has to be
    // written out, not left away.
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

// A second record meant to live in the same text as Bag. The two have no key in common, so each
// can be read and written without disturbing the other.
struct Bought {
    std::vector<BagItem> StoreItem;
    std::vector<BagItem> PlayerSelectionItems;
    static void describe(Fields<Bought>& f) {
        f("StoreItem", &Bought::StoreItem)("PlayerSelectionItems", &Bought::PlayerSelectionItems);
    }
};

TEST(JsonRecord, SharedTextsReadAndWriteOnlyTheirOwnMembers) {
    const std::string both = R"({"StoreItem":[{"Name":"Map"}],"BagItems":[{"Name":"A"}]})";
    Bag bag;
    Bought bought;
    // Each record takes its own members from the text and ignores the rest, so the foreign
    // StoreItem is no fault here.
    EXPECT_EQ(readShared(both, bag), SharedRead::Read);
    ASSERT_EQ(bag.BagItems.size(), 1u);
    EXPECT_EQ(bag.BagItems[0].Name, "A");
    EXPECT_EQ(readShared(both, bought), SharedRead::Read);
    ASSERT_EQ(bought.StoreItem.size(), 1u);
    // One of its members is enough for a Read; the one that is not in the text stays empty.
    EXPECT_TRUE(bought.PlayerSelectionItems.empty());

    // In place, the absent member appended, the other record's member untouched.
    bought.PlayerSelectionItems.push_back({"Female"});
    const std::string written = writeShared(both, bought);
    EXPECT_EQ(written, R"({"StoreItem":[{"Name":"Map"}],"BagItems":[{"Name":"A"}],)"
                       R"("PlayerSelectionItems":[{"Name":"Female"}]})");
    bag.BagItems[0].Name = "";
    // Works on the text written just before, so the records take turns on one text. Bag's member
    // changes where it stands, and the order of keys stays the same.
    EXPECT_EQ(writeShared(written, bag), R"({"StoreItem":[{"Name":"Map"}],"BagItems":[{"Name":""}],)"
                                         R"("PlayerSelectionItems":[{"Name":"Female"}]})");
    // Alone, each text is exactly its record's shape.
    EXPECT_EQ(writeShared("", bag), toJson(bag));

    // "Empty" is per record: the other's members alone leave this one absent and `out` as it was.
    Bag untouched{{{"Keep"}}};
    EXPECT_EQ(readShared(R"({"StoreItem":[]})", untouched), SharedRead::Absent);
    EXPECT_EQ(readShared("", untouched), SharedRead::Absent);
    EXPECT_EQ(untouched.BagItems[0].Name, "Keep");
}

TEST(JsonRecord, SharedTextFaultsNameTheirPointerAndLeaveTheRecord) {
    struct Case {
        const char* text;
        const char* why;
    };
    // A text that does not parse gives line and column. A wrong root gives an empty pointer, so
    // its message starts with the colon. Wrong members are named by their path. Only part of each
    // message is compared.
    for (const Case& c : std::vector<Case>{
             {"not json", "1:2: syntax error"},
             {"[1,2]", ": expected an object, found an array"},
             {R"({"StoreItem":[],"BagItems":[{"Name":3}]})", "/BagItems/0/Name: expected a string"},
             {R"({"BagItems":{"Name":"A"}})", "/BagItems: expected an array"},
         }) {
        Bag bag{{{"Keep"}}};
        std::string why;
        EXPECT_EQ(readShared(c.text, bag, &why), SharedRead::Fault) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
        // The old content survives even when the fault lies deep inside BagItems, so the record
        // may be changed only after the whole read has succeeded.
        EXPECT_EQ(bag.BagItems[0].Name, "Keep");
    }
    // A text that is no object is replaced by the record alone; an object keeps its other members.
    EXPECT_EQ(writeShared("[1,2]", Bag{{{"A"}}}), R"({"BagItems":[{"Name":"A"}]})");
    // The member of the wrong kind is replaced at its old place, ahead of X, which stays as it
    // was.
    EXPECT_EQ(writeShared(R"({"BagItems":5,"X":1})", Bag{{{"A"}}}), R"({"BagItems":[{"Name":"A"}],"X":1})");
}

} // namespace
} // namespace engine
