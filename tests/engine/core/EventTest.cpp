/*
 * Tests the event type that calls subscribed handlers in order: who is called, in what order, and
 * how many entries remain. Listeners subscribe when enabled and unsubscribe when disabled, and
 * every call is written to one shared log that the tests compare with the expected text. Much of
 * the work goes into lists that change during a raise, through unsubscribing, subscribing,
 * destroying objects or raising again from a handler. Entries whose object is gone are skipped and
 * dropped by a raise. The last test checks the trace lines written by named events.
 */
#include "engine/core/Event.h"

#include "engine/core/Registry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// Shared by all handlers here, so the log shows the order across listeners. SetUp empties it, and
// tests empty it again between raises.
std::vector<std::string> eventCalls;

// A component that listens while enabled, as game components do.
class Listener : public Component {
public:
    // Holds the event by reference, so the event must outlive the listener's last onDisable.
    explicit Listener(std::string label, Event<int>& event) : label_(std::move(label)), event_(event) {}

    void onValue(int v) {
        // Logged before whenCalled runs, so a listener's own entry stands ahead of anything a
        // nested raise adds: "a1" comes before "a10".
        eventCalls.push_back(label_ + std::to_string(v));
        if (whenCalled)
            whenCalled(*this, v);
    }
    // Lets a test act from inside the raise. Empty unless a test sets it.
    std::function<void(Listener&, int)> whenCalled;
    const std::string& label() const { return label_; }

protected:
    // Enabling appends to the end of the list, so a listener that is switched off and on again
    // loses its place.
    void onEnable() override { event_.subscribe<&Listener::onValue>(*this); }
    void onDisable() override { event_.unsubscribe<&Listener::onValue>(*this); }

private:
    std::string label_;
    Event<int>& event_;
};

// Public, so the table of reentrancy cases can reach it.
class EventTest : public testing::Test {
public:
    void SetUp() override { eventCalls.clear(); }
    // The listeners reach `event` when they are disabled: tear them down while it exists.
    void TearDown() override { world.clear(); }
    // Makes an entity with the label as its name and a listener on it, which is enabled and so
    // subscribed at once. Calls therefore fix the order of the list.
    Listener& listen(std::string label) {
        return world.createEntity(label).addComponent<Listener>(label, event);
    }
    World& world = World::get();
    Event<int> event;
};

TEST_F(EventTest, CallsListenersInTheOrderTheyWereEnabled) {
    Listener& a = listen("a");
    listen("b");
    // The list goes from a, b to b, and then to b, a.
    a.setEnabled(false);
    a.setEnabled(true);
    event.raise(1);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"b1", "a1"}));
    EXPECT_EQ(event.size(), 2u);
}

TEST_F(EventTest, RaiseWithNoListenersDoesNothing) {
    EXPECT_TRUE(event.empty());
    event.raise(3);
    Listener& a = listen("a");
    a.setEnabled(false);
    event.raise(4);
    EXPECT_TRUE(eventCalls.empty());
    EXPECT_TRUE(event.empty());
    EXPECT_TRUE(Trace::lines().empty()) << "an unnamed event traces nothing";
}

TEST_F(EventTest, DoubleSubscribeRunsTwiceAndOneUnsubscribeRemovesTheLatestOne) {
    Listener& a = listen("a");
    listen("b");
    // The list is now a, b, a: a second subscription adds an entry and does not replace the first.
    event.subscribe<&Listener::onValue>(a); // enabled twice without a disable in between
    event.raise(1);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"a1", "b1", "a1"}));
    eventCalls.clear();
    // onDisable unsubscribes once and takes the last matching entry, leaving a, b. Had the first
    // one gone, the next raise would log b2 before a2.
    a.setEnabled(false);
    event.raise(2);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"a2", "b2"})) << "the most recent entry went";
    eventCalls.clear();
    a.setEnabled(false); // already disabled: no hook, nothing removed
    // The first of these two calls takes out a's remaining entry, and the second finds nothing to
    // remove.
    event.unsubscribe<&Listener::onValue>(a);
    event.unsubscribe<&Listener::onValue>(a); // absent: no effect
    event.raise(3);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"b3"}));
}

// What each listener does when called, what the first raise and the one after it see, and how many
// handlers the event counts after each of them.
struct ReentrancyCase {
    const char* name;
    // Run by listener "a" during the raise. It receives the fixture, the listener itself, all
    // three listeners and the raised value.
    std::function<void(EventTest&, Listener& self, std::vector<Listener*>& all, int v)> action;
    std::vector<std::string> firstRaise;
    // Counted once the raise has returned, so entries that were removed or dropped during it no
    // longer count.
    std::size_t sizeAfterFirst;
    std::vector<std::string> secondRaise;
    std::size_t sizeAfterSecond;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const ReentrancyCase& c, std::ostream* os) {
    *os << c.name;
}

class EventReentrancy : public EventTest, public testing::WithParamInterface<ReentrancyCase> {};

TEST_P(EventReentrancy, ListStandsAsItWasWhenTheRaiseBegan) {
    // Elements of a braced list are evaluated from left to right, so the subscription order is
    // certain to be a, b, c.
    std::vector<Listener*> all{&listen("a"), &listen("b"), &listen("c")};
    // Only "a" acts, and it is called first, so each change happens while b and c are still
    // waiting for their turn.
    all[0]->whenCalled = [this, &all](Listener& self, int v) { GetParam().action(*this, self, all, v); };
    event.raise(1);
    EXPECT_EQ(eventCalls, GetParam().firstRaise);
    EXPECT_EQ(event.size(), GetParam().sizeAfterFirst);
    EXPECT_EQ(event.empty(), GetParam().sizeAfterFirst == 0);
    eventCalls.clear();
    // Switches the action off, so the second raise shows the settled list. This touches "a" after
    // the first raise, so a case must not destroy it; the other two pointers may dangle by now and
    // are not used again here.
    all[0]->whenCalled = nullptr;
    event.raise(2);
    EXPECT_EQ(eventCalls, GetParam().secondRaise);
    EXPECT_EQ(event.size(), GetParam().sizeAfterSecond);
    // Every handler still counted can leave, and the count ends at nothing, never below.
    world.clear();
    EXPECT_EQ(event.size(), 0u);
    EXPECT_TRUE(event.empty());
}

// The cases rest on one rule: a raise works on the entries present when it began. A handler
// unsubscribed meanwhile still gets its call, as c1 shows after c is disabled, and a new one waits
// for the next raise. Destroyed objects are the exception and are not called. Even clearing the
// list lets the current raise finish, after which the count is 0.
INSTANTIATE_TEST_SUITE_P(
    Event, EventReentrancy,
    testing::Values(ReentrancyCase{"UnsubscribesItself",
                                   [](EventTest&, Listener& self, auto&, int) { self.setEnabled(false); },
                                   {"a1", "b1", "c1"},
                                   2,
                                   {"b2", "c2"},
                                   2},
                    ReentrancyCase{"UnsubscribesALaterOne",
                                   [](EventTest&, Listener&, auto& all, int) { all[2]->setEnabled(false); },
                                   {"a1", "b1", "c1"},
                                   2,
                                   {"a2", "b2"},
                                   2},
                    ReentrancyCase{"SubscribesANewOne",
                                   [](EventTest& t, Listener&, auto&, int) { t.listen("d"); },
                                   {"a1", "b1", "c1"},
                                   4,
                                   {"a2", "b2", "c2", "d2"},
                                   4},
                    ReentrancyCase{"SubscribesANewOneAndRemovesItAgain",
                                   [](EventTest& t, Listener&, auto&, int v) {
                                       // The nested raise sends 10, and "a" would act on it again;
                                       // this stops the recursion after one level.
                                       if (v > 9)
                                           return;
                                       // d comes and goes before the nested raise starts, so
                                       // neither raise calls it, and the count returns to 3.
                                       t.listen("d").setEnabled(false);
                                       t.event.raise(v * 10);
                                   },
                                   {"a1", "a10", "b10", "c10", "b1", "c1"},
                                   3,
                                   {"a2", "b2", "c2"},
                                   3},
                    ReentrancyCase{"DestroysALaterOneAtOnce",
                                   [](EventTest& t, Listener&, auto& all, int) {
                                       // Destruction disables b, which removes its entry, and the
                                       // current raise must also pass over it because the object
                                       // no longer exists. Compare the case above where c was only
                                       // disabled and still ran.
                                       t.world.destroyImmediate(all[1]->entity());
                                   },
                                   {"a1", "c1"},
                                   2,
                                   {"a2", "c2"},
                                   2},
                    ReentrancyCase{"RaisesAgainAfterRemovingOne",
                                   [](EventTest& t, Listener&, auto& all, int v) {
                                       if (v > 9)
                                           return;
                                       all[1]->setEnabled(false);
                                       t.listen("d");
                                       // The nested raise begins with a, c, d and so logs a10,
                                       // c10, d10. The outer one then goes on with its own older
                                       // view: b1 and c1, but no d1.
                                       t.event.raise(v * 10);
                                   },
                                   {"a1", "a10", "c10", "d10", "b1", "c1"},
                                   3,
                                   {"a2", "c2", "d2"},
                                   3},
                    // Subscribed a second time by hand, so destruction's disable leaves one entry behind,
                    // whose object is gone: dropped once, by the raise that meets it first.
                    ReentrancyCase{"DestroysALaterOneSubscribedTwice",
                                   [](EventTest& t, Listener&, auto& all, int) {
                                       t.event.subscribe<&Listener::onValue>(*all[2]);
                                       // Four entries become three when the disable takes one of
                                       // c's two. The one left has no living object, so it is not
                                       // called, and dropping it brings the count to 2.
                                       t.world.destroyImmediate(all[2]->entity());
                                   },
                                   {"a1", "b1"},
                                   2,
                                   {"a2", "b2"},
                                   2},
                    ReentrancyCase{"DestroysALaterOneSubscribedTwiceAndRaisesAgain",
                                   [](EventTest& t, Listener&, auto& all, int v) {
                                       if (v > 9)
                                           return;
                                       t.event.subscribe<&Listener::onValue>(*all[2]);
                                       t.world.destroyImmediate(all[2]->entity());
                                       // Here the nested raise meets the dead entry first. The
                                       // outer raise passes the same entry later and must not
                                       // count it down again, or the size would end at 1 in place
                                       // of 2.
                                       t.event.raise(v * 10);
                                   },
                                   {"a1", "a10", "b10", "b1"},
                                   2,
                                   {"a2", "b2"},
                                   2},
                    ReentrancyCase{"ClearsTheList",
                                   [](EventTest& t, Listener&, auto&, int) { t.event.clear(); },
                                   {"a1", "b1", "c1"},
                                   0,
                                   {},
                                   0}),
    [](const testing::TestParamInfo<ReentrancyCase>& info) { return std::string(info.param.name); });

TEST_F(EventTest, MethodsGivenAtRunTimeBehaveAlikeAndAreTheirOwnEntries) {
    Listener& a = listen("a");
    Listener& b = listen("b");
    b.setEnabled(false);
    // Passing the method as an argument makes an entry of another form than the template one. With
    // b disabled beforehand, the list becomes: a by template, b by argument, a by argument.
    event.subscribe(b, &Listener::onValue);
    event.subscribe(a, &Listener::onValue);
    event.raise(1);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"a1", "b1", "a1"}));
    eventCalls.clear();
    event.unsubscribe<&Listener::onValue>(b); // the other form: no such entry
    // Takes only a's entry of this form. The one made by onEnable stays, so a2 is still logged.
    event.unsubscribe(a, &Listener::onValue);
    event.raise(2);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"a2", "b2"}));
    eventCalls.clear();
    // Replaces the list, a's own entry included, so once b is destroyed no handler is left to hear
    // the next raise, which also drops b's dead entry.
    event.assign(b, &Listener::onValue);
    world.destroyImmediate(b.entity());
    event.raise(3);
    EXPECT_TRUE(eventCalls.empty());
    EXPECT_TRUE(event.empty());
}

TEST_F(EventTest, AssignReplacesTheWholeList) {
    listen("a");
    Listener& b = listen("b");
    // Both entries made by enabling are gone and a single one for b takes their place.
    event.assign<&Listener::onValue>(b);
    event.raise(1);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"b1"}));
    EXPECT_EQ(event.size(), 1u);
}

TEST_F(EventTest, HandlersOfDestroyedComponentsAreSkippedAndDropped) {
    Listener& a = listen("a");
    listen("b");
    // Subscribed by hand, so destruction's disable does not take it out.
    Entity& gone = world.createEntity("gone");
    Listener& stray = gone.addComponent<Listener>("x", event);
    // Removes the entry made on enabling. The component is then already disabled, so its
    // destruction runs no unsubscribe and the entry added by hand is left behind.
    stray.setEnabled(false);
    event.subscribe<&Listener::onValue>(stray);
    world.destroy(gone);
    event.raise(1);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"a1", "b1", "x1"}))
        << "destruction is deferred to frame end";
    world.step(0.0f);
    eventCalls.clear();
    // The dead entry still counts after the step; only the raise below finds the object gone and
    // brings the size to 2.
    EXPECT_EQ(event.size(), 3u);
    event.raise(2);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"a2", "b2"}));
    EXPECT_EQ(event.size(), 2u);
    // This case needs no raise: a is enabled, so its destruction calls onDisable, which takes the
    // entry out directly.
    world.destroy(a.entity());
    world.step(0.0f);
    EXPECT_EQ(event.size(), 1u) << "a listener leaves the list when its destruction disables it";
}

TEST_F(EventTest, AHandlerLeftBehindNeverReachesTheObjectThatTakesItsSlot) {
    Entity& first = world.createEntity("first");
    Listener& gone = first.addComponent<Listener>("x", event);
    // Gives the component two entries, so one outlives it.
    event.subscribe<&Listener::onValue>(gone); // destruction's disable takes only this one out
    // Copied now, because the component cannot be asked after its destruction.
    const ObjectId old = gone.id();
    world.destroyImmediate(first);
    EXPECT_EQ(event.size(), 1u);
    Listener& next = listen("y");
    // Without a reused slot the test would prove nothing, so this is asserted. Either the new
    // component or its entity may be the one that got the old index.
    ASSERT_TRUE(next.id().index == old.index || next.entity().id().index == old.index)
        << "a new object takes the freed slot";
    event.raise(5);
    // The old entry carries the same index as a living object, and must still not be taken for it:
    // a mix-up would add a second call.
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"y5"}));
    EXPECT_EQ(event.size(), 1u) << "the entry left behind is dropped";
    eventCalls.clear();
    event.raise(6);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"y6"}));
    EXPECT_EQ(event.size(), 1u);
}

TEST_F(EventTest, KeyedFunctionsUnsubscribeByKeyAndStopWithTheirOwner) {
    int key1 = 0, key2 = 0;
    Entity& owner = world.createEntity("owner");
    // A key is just an address that identifies the subscription; the integers' values are not
    // used. Two functions may share one key.
    event.subscribe(&key1, [](int v) { eventCalls.push_back("f" + std::to_string(v)); });
    // With an owner given, the function also stops being called once that entity is destroyed,
    // without an unsubscribe.
    event.subscribe(owner, &key2, [](int v) { eventCalls.push_back("g" + std::to_string(v)); });
    event.subscribe(&key1, [](int v) { eventCalls.push_back("h" + std::to_string(v)); });
    event.raise(1);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"f1", "g1", "h1"}));
    eventCalls.clear();
    // Removes one entry under the key, the latest, so h goes and f stays. The owner's destruction
    // then silences g, leaving only f2.
    event.unsubscribe(&key1);
    world.destroyImmediate(owner);
    event.raise(2);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"f2"}));
}

TEST_F(EventTest, EachHandlerGetsTheRaisersValuesEvenWhenAnotherChangesItsCopy) {
    Event<std::string> text;
    int key = 0;
    class Reader : public Component {
    public:
        void byRef(const std::string& s) { eventCalls.push_back("ref " + s); }
        // Changes its own copy. It is subscribed first, so if the copy were shared, the handlers
        // after it would receive "code!".
        void byValue(std::string s) {
            s += "!";
            eventCalls.push_back("value " + s);
        }
    };
    Reader& r = world.createEntity("r").addComponent<Reader>();
    text.subscribe<&Reader::byValue>(r);
    text.subscribe<&Reader::byRef>(r);
    text.subscribe(&key, [](std::string s) { eventCalls.push_back("function " + s); });
    std::string raised = "code";
    text.raise(raised);
    EXPECT_EQ(eventCalls, (std::vector<std::string>{"value code!", "ref code", "function code"}));
    text.unsubscribe<&Reader::byRef>(r);
    EXPECT_EQ(text.size(), 2u) << "by-value and by-reference methods are different handlers";
}

enum class Colour { Red, Green };

TEST(EventTrace, ANamedEventTracesEachRaiseWithItsArguments) {
    // Registering the names lets the trace write Green. A value with no name, such as 7, is
    // written as its number.
    Registry::enumeration<Colour>({"Red", "Green"});
    Entity& guard = World::get().createEntity("Guard");
    // Declared but not defined, so nothing about it can be read: the trace can only tell null from
    // "object". An Entity pointer, in contrast, is written as the entity's name.
    struct Opaque;
    Event<> none("Opened");
    Event<bool> flag("DoorLocked");
    Event<int, float, float> music("MusicQueued");
    Event<Entity*, std::string, std::string> task("HintShown");
    Event<Colour> colour("Colour");
    Event<Opaque*> image("PictureTaken");
    none.raise();
    flag.raise(false);
    music.raise(0, 1.5f, 0.25f);
    task.raise(&guard, "Find the key", "");
    task.raise(nullptr, "a", "b");
    colour.raise(Colour::Green);
    colour.raise(Colour(7));
    image.raise(nullptr);
    // Only a pointer that is not null is needed here; what it points at does not matter.
    image.raise(reinterpret_cast<Opaque*>(&guard));
    std::vector<std::string> texts;
    for (const std::string& line : Trace::find("event"))
        texts.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "event Opened",
                         "event DoorLocked false",
                         "event MusicQueued 0 1.5 0.25",
                         "event HintShown Guard \"Find the key\" \"\"",
                         "event HintShown null \"a\" \"b\"",
                         "event Colour Green",
                         "event Colour 7",
                         "event PictureTaken null",
                         "event PictureTaken object",
                     }));
}

} // namespace
} // namespace engine
