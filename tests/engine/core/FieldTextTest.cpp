/*
 * Checks how component fields and plain record fields are turned into text. everythingInfo()
 * registers a component with one field per kind, and texts() reads a live object through that
 * registration. The first test compares the text of a fresh component with a fixed table, then
 * changes the object and destroys the entity it refers to, to see that the text follows. The
 * second test leaves the registry out and reads a record through the fields its own describe()
 * lists.
 */
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

// The names given to Registry::enumeration follow this order, so the second value, Alert, reads as
// "Alert".
enum class Mood { Calm, Alert };

struct Patrol {
    int stops = 2;
    std::string route = "east";
    static void describe(Fields<Patrol>& f) { f("stops", &Patrol::stops)("route", &Patrol::route); }
};

// One field of every kind content gives.
class Everything : public Component {
public:
    bool flag = true;
    int count = -3;
    float speed = 2.5f;
    std::string label = "door";
    ResourcePath sprite{"ItemsImage/Key"};
    ResourcePath none;
    glm::vec3 offset{1.0f, 0.5f, -2.0f};
    glm::vec4 colour{1.0f, 0.0f, 0.0f, 1.0f};
    // Built from Euler angles in degrees, because the text gives a rotation back as angles: 10,
    // 30, 0 here, not four quaternion parts.
    glm::quat turn = glm::quat(glm::radians(glm::vec3(10.0f, 30.0f, 0.0f)));
    Mood mood = Mood::Alert;
    Ref<Entity> target;
    Ref<Everything> peer;
    EventList onDone;
    std::vector<int> steps{1, 2, 3};
    std::vector<Patrol> patrols{Patrol{}};
};

const ComponentInfo& everythingInfo() {
    // The static's initialiser registers the type on the first call only; later calls reuse the
    // pointer, so calling this repeatedly never registers the type twice.
    static const ComponentInfo* info = [] {
        Registry::enumeration<Mood>({"Calm", "Alert"});
        Registry::add<Everything>("FieldTextEverything")
            .field("flag", &Everything::flag)
            .field("count", &Everything::count)
            .field("speed", &Everything::speed)
            .field("label", &Everything::label)
            .field("sprite", &Everything::sprite)
            .field("none", &Everything::none)
            .field("offset", &Everything::offset)
            .field("colour", &Everything::colour)
            .field("turn", &Everything::turn)
            .field("mood", &Everything::mood)
            .field("target", &Everything::target)
            .field("peer", &Everything::peer)
            .field("onDone", &Everything::onDone)
            .field("steps", &Everything::steps)
            .field("patrols", &Everything::patrols);
        return Registry::find("FieldTextEverything");
    }();
    return *info;
}

std::map<std::string, std::string> texts(const Component& c) {
    std::map<std::string, std::string> out;
    for (const FieldInfo& f : everythingInfo().fields)
        out[f.name] = f.text(c);
    return out;
}

TEST(FieldText, ReadsEveryKindOfFieldBackAsContentWritesIt) {
    World& world = World::get();
    Entity& e = world.createEntity("Guard");
    auto& c = e.addComponent<Everything>();
    const std::map<std::string, std::string> before = texts(c);
    const std::map<std::string, std::string> expected{
        {"flag", "true"},
        {"count", "-3"},
        {"speed", "2.5"},
        {"label", "\"door\""},
        {"sprite", "\"ItemsImage/Key\""},
        {"none", "null"},
        {"offset", "[1, 0.5, -2]"},
        {"colour", "[1, 0, 0, 1]"},
        {"turn", "[10, 30, 0]"},
        {"mood", "Alert"},
        {"target", "null"},
        {"peer", "null"},
        {"onDone", "[0 bindings]"},
        {"steps", "[1, 2, 3]"},
        {"patrols", "[{stops: 2, route: \"east\"}]"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(before.at(name), text) << name;
    // The loop above looks up expected names only, so this count is what catches a registered
    // field that the table leaves out.
    EXPECT_EQ(before.size(), expected.size());

    // The text follows the component's state, including references that go away.
    Entity& other = world.createEntity("Door");
    c.target = Ref<Entity>(other);
    // The peer is a component, yet its text is the name of the entity carrying it, so both
    // references read "Door".
    c.peer = Ref<Everything>(other.addComponent<Everything>());
    c.count = 7;
    c.mood = Mood::Calm;
    c.steps.clear();
    EXPECT_EQ(everythingInfo().field("target")->text(c), "\"Door\"");
    EXPECT_EQ(everythingInfo().field("peer")->text(c), "\"Door\"");
    EXPECT_EQ(everythingInfo().field("count")->text(c), "7");
    EXPECT_EQ(everythingInfo().field("mood")->text(c), "Calm");
    EXPECT_EQ(everythingInfo().field("steps")->text(c), "[]");
    // Takes the entity down at once, so both references must read null without a frame being
    // stepped.
    world.destroyImmediate(other);
    EXPECT_EQ(everythingInfo().field("target")->text(c), "null");
    EXPECT_EQ(everythingInfo().field("peer")->text(c), "null");
    // The world is a shared instance, so the entities made here are removed before another test
    // uses it.
    world.clear();
}

TEST(FieldText, RecordFieldsReadBackTheirOwnValues) {
    // Patrol is never registered by name: its field list comes from describe() alone, and
    // fieldText() joins those fields in the order listed there.
    const Fields<Patrol>& fields = Fields<Patrol>::of();
    Patrol p{5, "north"};
    EXPECT_EQ(fields.find("stops")->text(p), "5");
    EXPECT_EQ(fields.find("route")->text(p), "\"north\"");
    EXPECT_EQ(fieldText(p), "{stops: 5, route: \"north\"}");
}

} // namespace
} // namespace engine
