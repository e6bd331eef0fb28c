/*
 * Reads scenes and templates from JSON files under a content root, builds their entities in the
 * world and reports faults by file, line and column. A Loader creates objects and components while
 * it queues references; its finish() then resolves these, runs component checks and removes the
 * result if there was a fault. Templates pass through instantiateImpl(), which caches documents
 * and is called again by the Loader for a template inside another. Validation uses the same path
 * and removes the objects before the world's batch closes. The root, the caches and the chain of
 * open templates are shared through contentState().
 */
#include "engine/content/Content.h"

#include "engine/content/Json.h"
#include "engine/content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Reset.h"
#include "engine/core/World.h"

#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

namespace {
struct ContentState {
    fs::path root = STEALTH_DEFAULT_CONTENT_DIR;
    std::map<std::string, std::shared_ptr<const Value>, std::less<>> templates;
    // The source text is kept beside the parsed document because line and column of a fault are
    // found by scanning it. Both maps are filled and erased together, and instantiateImpl() relies
    // on that when it looks up a text without testing the result.
    std::map<std::string, std::string, std::less<>> templateTexts;
    // Templates being read, outermost first: a template met again while it is read is a cycle.
    std::vector<std::string> chain;
};
// A function-local static is built on the first call, so the state is ready even when the static
// initialiser of another source file asks for it.
ContentState& contentState() {
    static ContentState s;
    return s;
}
// Held apart from ContentState so that a reset, which replaces that whole struct, leaves the
// registered checkers in place.
std::vector<Content::Checker>& checkers() {
    static std::vector<Content::Checker> list;
    return list;
}
const bool contentRegistered = (Reset::add([] { contentState() = ContentState{}; }), true);

// The keys readObject() accepts. A key that is read there but not listed here would be reported as
// unknown.
const char* const objectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                  "scale", "components", "children", "template", "at"};

// Declared early because the two call each other: the Loader instantiates nested templates, and
// instantiateImpl() creates a Loader for each.
Content::Result instantiateImpl(std::string_view resourcePath, Entity* parent, bool dry, int depth);

// Why a template path cannot be opened, or nothing: a path stays inside the content folder.
std::string templatePathProblem(std::string_view resourcePath) {
    fs::path relative{std::string(resourcePath)};
    // Joining a path that is absolute, or one with a foreign root name, would discard the content
    // root on its left side.
    if (relative.is_absolute() || relative.has_root_name())
        return fmt::format("template path \"{}\" must be relative to the content folder", resourcePath);
    // Any ".." is refused, even in "A/../B", which would stay inside. The test needs the path as
    // written, because templateKey() would fold this one to "B".
    for (const auto& part : relative)
        if (part == "..")
            return fmt::format("template path \"{}\" leaves the content folder", resourcePath);
    return {};
}

// Whether another fault of `file` is placed. Placing one scans the text, so past the limit a single line
// says that the rest are left out.
bool roomForFault(ContentFaults& faults, const std::string& file) {
    // Counted per file, since the list can also hold faults of nested templates. The fault that
    // finds the count at the limit adds the closing line; this raises the count past the limit, so
    // later faults match neither test and add nothing.
    const auto count =
        std::count_if(faults.begin(), faults.end(), [&](const ContentFault& f) { return f.file == file; });
    if (count < std::ptrdiff_t(Content::maxFaultsPerFile))
        return true;
    if (count == std::ptrdiff_t(Content::maxFaultsPerFile))
        faults.push_back({file, "", 0, 0,
                          fmt::format("more faults left out after the first {}", Content::maxFaultsPerFile)});
    return false;
}

// One name per template file: "Levels/./A" and "Levels//A" are "Levels/A".
std::string templateKey(std::string_view resourcePath) {
    return fs::path(std::string(resourcePath)).lexically_normal().generic_string();
}

// The part of the chain from `key` on, closed by `key` again: "Levels/A -> Levels/B -> Levels/A".
std::string cycleText(const std::vector<std::string>& chain, const std::string& key) {
    std::string text;
    for (auto it = std::find(chain.begin(), chain.end(), key); it != chain.end(); ++it)
        text += *it + " -> ";
    return text + key;
}

std::vector<ObjectId> idsOf(const std::vector<Entity*>& entities) {
    std::vector<ObjectId> ids;
    ids.reserve(entities.size());
    for (const Entity* e : entities)
        ids.push_back(e->id());
    return ids;
}

// Reads one scene or template into the world, collecting faults; references resolve at the end.
class Loader final : public ReadContext {
public:
    // `top`: the parent of the objects at the top of the file (nullptr for roots of the world).
    Loader(fs::path file, std::string text, ContentFaults& faults, Entity* top)
        : file_(std::move(file)), name_(Content::displayName(file_)), text_(std::move(text)), faults_(faults),
          top_(top) {}

    void error(const Value& at, std::string message) override { fault(at.pointer(), std::move(message)); }

    void resolveEntity(const Value& at, std::string path, std::function<void(Entity&)> apply) override {
        // Queued, not looked up now, because the path may name an object further down in the file.
        // The position is copied as pointer text for a fault that resolve() may report later.
        pending_.push_back({at.pointer(), std::move(path), {}, std::move(apply), {}});
    }

    void resolveComponent(const Value& at, std::string path, std::string typeName,
                          std::function<bool(Component&)> apply) override {
        pending_.push_back({at.pointer(), std::move(path), std::move(typeName), {}, std::move(apply)});
    }

    void readEventList(const Value& at, EventList& into) override {
        for (const Value& item : at.asArray())
            readBinding(item, into);
    }

    // `depth` counts from 1 at the outermost object of the scene or template, through nested templates.
    Entity* readObject(const Value& v, Entity* parent, int depth) {
        if (depth > Content::maxHierarchyDepth) {
            error(v, fmt::format("objects nest deeper than {} levels", Content::maxHierarchyDepth));
            return nullptr;
        }
        if (!v.isObject()) {
            error(v, fmt::format("expected an object, found {}", v.typeName()));
            return nullptr;
        }
        // An unknown key is reported but does not end the reading, so one load can show several
        // faults. Any one of them makes finish() discard the result.
        for (const auto& [key, member] : v.asObject())
            if (std::find(std::begin(objectKeys), std::end(objectKeys), key) == std::end(objectKeys))
                error(member, fmt::format("unknown key \"{}\"", key));
        // The default is used for a newly created object. Entries with "at" or "template" are
        // renamed only when they have a "name" key, so that the existing name otherwise stays.
        std::string name = "Object";
        if (const Value* n = v.member("name"))
            Codec<std::string>::read(*n, name, this);
        Entity* e = nullptr;
        if (const Value* at = v.member("at")) {
            e = existingChild(v, *at, parent);
            if (!e)
                return nullptr;
            if (v.member("name"))
                e->setName(name);
        } else if (const Value* t = v.member("template")) {
            std::string path;
            if (!Codec<std::string>::read(*t, path, this))
                return nullptr;
            // instantiateImpl() makes the same test, but without a position. Testing here places
            // the fault at the "template" value of this file.
            if (std::string problem = templatePathProblem(path); !problem.empty()) {
                error(*t, std::move(problem));
                return nullptr;
            }
            // The chain holds the templates whose loads are still open around this one. Without
            // this test a template that contains itself would be opened again and again until the
            // depth limit stopped it.
            const std::vector<std::string>& chain = contentState().chain;
            if (std::string key = templateKey(path);
                std::find(chain.begin(), chain.end(), key) != chain.end()) {
                error(*t, fmt::format("template cycle: {}", cycleText(chain, key)));
                return nullptr;
            }
            // The nested load is not dry even during validation, because the fields, components
            // and children below need a real object to be applied to. The outer load removes it
            // along with its own roots.
            Content::Result nested = instantiateImpl(path, parent, false, depth);
            // A nested fault keeps its position in the template's file and gains the place of use.
            // Adding it to this Loader's list makes the enclosing load fail as well.
            for (auto& f : nested.faults) {
                f.message = fmt::format("{} (template used at {}:{})", f.message, name_, t->pointer());
                faults_.push_back(std::move(f));
            }
            if (nested.roots.empty())
                return nullptr;
            // A template file holds a single object, so there is at most one root.
            e = nested.roots.front();
            if (v.member("name"))
                e->setName(name);
        } else {
            e = &World::get().createEntity(name, parent);
        }
        // Objects deeper down hang below these, so the list is enough both to search paths from
        // and to remove the whole load.
        if (parent == top_)
            roots_.push_back(e);
        // Runs after a template has been built, so keys beside "template" override the template's
        // values, while components and children are added to those it already has.
        readEntityFields(v, *e);
        if (const Value* comps = v.member("components")) {
            if (comps->isArray()) {
                for (const Value& c : comps->asArray())
                    readComponent(c, *e);
            } else {
                error(*comps, "expected an array of components");
            }
        }
        if (const Value* children = v.member("children")) {
            if (children->isArray()) {
                for (const Value& c : children->asArray())
                    readObject(c, e, depth + 1);
            } else {
                error(*children, "expected an array of objects");
            }
        }
        return e;
    }

    // Resolves references; on faults removes everything this load made. Returns the roots.
    std::vector<Entity*> finish() {
        // The order matters: checks run once references have been resolved, so that they can look
        // at them, and both loops can add faults, so the test for faults comes last.
        for (auto& p : pending_)
            resolve(p);
        for (const Checked& c : checked_)
            runCheck(c);
        if (!faults_.empty()) {
            World::get().destroyImmediate(idsOf(roots_));
            roots_.clear();
        }
        return roots_;
    }

private:
    // The component is kept by id because it may be gone when its check runs. The other two are
    // plain pointers, so the registry entry and the document must outlive finish().
    struct Checked {
        ObjectId component;
        const ComponentInfo* info;
        const Value* at; // the component's object in the document
    };

    void runCheck(const Checked& c) {
        auto* component = static_cast<Component*>(Object::resolve(c.component));
        if (!component)
            return;
        std::vector<ContentCheck> found;
        c.info->check(*component, found);
        // A fault that names a field points at that field's value if the content wrote one.
        // Otherwise, as for a field left at its default, it points at the component's object.
        const Value* fields = c.at->member("fields");
        for (ContentCheck& f : found) {
            const Value* field =
                fields && fields->isObject() && !f.field.empty() ? fields->member(f.field) : nullptr;
            error(field ? *field : *c.at, fmt::format("{}: {}", c.info->name, f.message));
        }
    }

    // A reference waiting for finish(). If `entity` is set it receives the object at the path;
    // otherwise `component` receives a component, chosen by typeName or, when that is empty, by
    // trying each one on the object.
    struct Pending {
        std::string pointer;
        std::string path;
        std::string typeName;
        std::function<void(Entity&)> entity;
        std::function<bool(Component&)> component;
    };

    void fault(std::string pointer, std::string message) {
        if (!roomForFault(faults_, name_))
            return;
        auto [line, column] = Json::locate(text_, pointer);
        faults_.push_back({name_, pointer.empty() ? "/" : pointer, line, column, std::move(message)});
    }

    // The object an "at" entry adds to: a descendant of its parent (an instance's own child, say).
    Entity* existingChild(const Value& v, const Value& at, Entity* parent) {
        std::string path;
        if (!Codec<std::string>::read(at, path, this))
            return nullptr;
        if (v.member("template")) {
            error(at, "an object with \"at\" adds to one that exists: it takes no \"template\"");
            return nullptr;
        }
        // Looked up at once, unlike references, so the object must already have been made by a
        // template or an earlier entry. At the top of a scene there is no parent to search, and
        // "at" is a fault.
        Transform* t = parent && !path.empty() ? parent->transform().find(path) : nullptr;
        if (!t) {
            error(at, parent ? fmt::format("no object at \"{}\" under \"{}\"", path, parent->path())
                             : fmt::format("no object at \"{}\" under the scene's roots", path));
            return nullptr;
        }
        return &t->entity();
    }

    // Each value is applied only if its key is present and its read succeeds. An absent key
    // therefore leaves what a template or an existing object already has.
    void readEntityFields(const Value& v, Entity& e) {
        if (const Value* tag = v.member("tag")) {
            std::string s;
            if (Codec<std::string>::read(*tag, s, this))
                e.setTag(s);
        }
        if (const Value* layer = v.member("layer")) {
            int l = 0;
            if (Codec<int>::read(*layer, l, this)) {
                if (l < 0 || l > 31)
                    error(*layer, fmt::format("layer {} is out of range 0 to 31", l));
                else
                    e.setLayer(l);
            }
        }
        if (const Value* active = v.member("active")) {
            bool a = true;
            if (Codec<bool>::read(*active, a, this))
                e.setActive(a);
        }
        // p, r and s get no starting value here. The && chain makes sure that each is used only
        // after its codec has filled it.
        glm::vec3 p;
        if (const Value* pos = v.member("position"); pos && Codec<glm::vec3>::read(*pos, p, this))
            e.transform().setLocalPosition(p);
        glm::quat r;
        if (const Value* rot = v.member("rotation"); rot && Codec<glm::quat>::read(*rot, r, this))
            e.transform().setLocalRotation(r);
        glm::vec3 s;
        if (const Value* scale = v.member("scale"); scale && Codec<glm::vec3>::read(*scale, s, this))
            e.transform().setLocalScale(s);
    }

    void readComponent(const Value& v, Entity& e) {
        if (!v.isObject()) {
            error(v, fmt::format("expected a component object, found {}", v.typeName()));
            return;
        }
        const Value* type = v.member("type");
        if (!type || !type->isString()) {
            error(type ? *type : v, "a component needs a \"type\" string");
            return;
        }
        const ComponentInfo* info = Registry::find(type->asString());
        // A registered type without a create function cannot be built from content and is reported
        // in the same way as an unknown one.
        if (!info || !info->create) {
            error(*type, fmt::format("unknown component type \"{}\"", type->asString()));
            return;
        }
        for (const auto& [key, member] : v.asObject())
            if (key != "type" && key != "enabled" && key != "fields")
                error(member, fmt::format("unknown key \"{}\" (component fields go under \"fields\")", key));
        // Attached before its fields are read, because the field readers write straight into the
        // component and the check entry needs its id.
        Component& c = e.attach(info->create());
        if (info->check)
            checked_.push_back({c.id(), info, &v});
        if (const Value* enabled = v.member("enabled")) {
            bool on = true;
            if (Codec<bool>::read(*enabled, on, this))
                c.setEnabled(on);
        }
        const Value* fields = v.member("fields");
        if (!fields)
            return;
        if (!fields->isObject()) {
            error(*fields, "expected an object of fields");
            return;
        }
        for (const auto& [key, member] : fields->asObject()) {
            const FieldInfo* f = info->field(key);
            if (!f)
                error(member, fmt::format("{} has no field \"{}\"", info->name, key));
            else
                f->read(c, member, this);
        }
    }

    // Checks the type and operation of a binding at once, since the Registry knows them without
    // the target, adds an entry to the list and queues the search for the target. A binding with a
    // fault in these parts adds no entry.
    void readBinding(const Value& v, EventList& into) {
        if (!v.isObject()) {
            error(v, fmt::format("expected a binding object, found {}", v.typeName()));
            return;
        }
        for (const auto& [key, member] : v.asObject())
            if (key != "target" && key != "component" && key != "operation" && key != "argument")
                error(member, fmt::format("unknown key \"{}\"", key));
        const Value* target = v.member("target");
        const Value* component = v.member("component");
        const Value* operation = v.member("operation");
        if (!target || !target->isString() || !component || !component->isString() || !operation ||
            !operation->isString()) {
            error(v, "a binding needs \"target\", \"component\" and \"operation\" strings");
            return;
        }
        const std::string& typeName = component->asString();
        const std::string& opName = operation->asString();
        ArgumentKind kind = ArgumentKind::None;
        const ComponentInfo* info = nullptr;
        const OperationInfo* op = nullptr;
        // "Entity" stands for the object itself and is not looked up as a component type. `info`
        // and `op` stay null for it, which selects the entity branch at the end and rules out
        // receiving values.
        if (typeName == "Entity") {
            if (!Registry::hasEntityOperation(opName, &kind)) {
                error(*operation, fmt::format("Entity has no operation \"{}\"", opName));
                return;
            }
        } else {
            info = Registry::find(typeName);
            if (!info) {
                error(*component, fmt::format("unknown component type \"{}\"", typeName));
                return;
            }
            op = info->operation(opName);
            if (!op) {
                error(*operation, fmt::format("{} has no operation \"{}\"", typeName, opName));
                return;
            }
            kind = op->argument;
        }
        const Value* a = v.member("argument");
        std::string description = fmt::format("{}#{}.{}", target->asString(), typeName, opName);
        // Without an argument, a binding of a list that raises values receives them.
        const bool receives = op && !a && (kind == ArgumentKind::Values || !into.raises().empty());
        // An operation that takes nothing may be bound to a list that raises values. It skips this
        // branch and is called below without them.
        if (receives && kind != ArgumentKind::None) {
            if (op->takes != into.raises()) {
                error(*operation,
                      fmt::format("{}.{} receives {}, but the list raises {}", typeName, opName,
                                  parameterListText(op->takes), parameterListText(into.raises())));
                return;
            }
            // The index the new entry is about to get: 2 if the list holds two. An index stays
            // right when later bindings are added, whereas a pointer to the entry might not. The
            // queued callback also refers to the list itself, which must stay where it is until
            // finish().
            const std::size_t slot = into.size();
            into.add(EventList::Binding{ObjectId{}, nullptr, description + parameterListText(op->takes)});
            pending_.push_back({target->pointer(),
                                target->asString(),
                                typeName,
                                {},
                                [&into, slot, receive = op->receive](Component& c) {
                                    into.bind(slot, c.id(), [receive](Object* o, EventValues values) {
                                        receive(static_cast<Component&>(*o), values);
                                    });
                                    return true;
                                }});
            return;
        }
        // Without an "argument", a component operation of this kind was dealt with above, so one
        // that arrives here was given an argument it cannot use.
        if (kind == ArgumentKind::Values) {
            error(a ? *a : v, fmt::format("{}.{} receives {} from a list that raises them, and takes no "
                                          "\"argument\"",
                                          typeName, opName, parameterListText(op->takes)));
            return;
        }
        // Shared because an object argument is filled in only when references resolve, by which
        // time the binding's callback already refers to the same Argument.
        auto arg = std::make_shared<Argument>();
        if (!readArgument(a, kind, *arg, v, opName))
            return;
        description += fmt::format("({})", argumentText(*arg, a));
        const std::size_t slot = into.size();
        // The binding is added now, so the list keeps the content's order; its target is set on resolve.
        into.add(EventList::Binding{ObjectId{}, nullptr, description});
        if (!info) {
            pending_.push_back({target->pointer(),
                                target->asString(),
                                {},
                                [&into, slot, arg, opName](Entity& e) {
                                    into.bind(slot, e.id(), [arg, opName](Object* o, EventValues) {
                                        Registry::callOnEntity(static_cast<Entity&>(*o), opName, *arg);
                                    });
                                },
                                {}});
        } else {
            pending_.push_back({target->pointer(),
                                target->asString(),
                                typeName,
                                {},
                                [&into, slot, arg, opName](Component& c) {
                                    into.bind(slot, c.id(), [arg, opName](Object* o, EventValues) {
                                        Registry::call(static_cast<Component&>(*o), opName, *arg);
                                    });
                                    return true;
                                }});
        }
    }

    // The argument as a binding's trace text shows it: true, 3, 2.5, "text", an object's path or null.
    static std::string argumentText(const Argument& arg, const Value* given) {
        switch (arg.index()) {
        case 1:
            return std::get<bool>(arg) ? "true" : "false";
        case 2:
            return fmt::format("{}", std::get<int>(arg));
        case 3:
            return fmt::format("{}", std::get<float>(arg));
        case 4:
            return fmt::format("\"{}\"", std::get<std::string>(arg));
        // The reference itself is still empty at this point, so the text shows the path as the
        // content wrote it.
        case 5:
            return given && given->isString() ? given->asString() : "null";
        // No argument gives empty text, so the description ends in a bare pair of brackets, as in
        // "Door#AudioSource.Play()".
        default:
            return {};
        }
    }

    bool readArgument(const Value* a, ArgumentKind kind, Argument& out, const Value& binding,
                      const std::string& op) {
        auto wrong = [&](const Value& at) {
            error(at, fmt::format("{} takes {}, found {}", op, argumentKindName(kind), at.typeName()));
            return false;
        };
        if (kind == ArgumentKind::None) {
            // An explicit null counts as no argument for an operation that takes none.
            if (a && !a->isNull())
                return wrong(*a);
            return true;
        }
        if (!a) {
            error(binding,
                  fmt::format("{} takes {}; the binding has no \"argument\"", op, argumentKindName(kind)));
            return false;
        }
        switch (kind) {
        case ArgumentKind::Bool:
            if (!a->isBool())
                return wrong(*a);
            out = a->asBool();
            return true;
        case ArgumentKind::Int: {
            int i = 0;
            // Testing the kind first gives a message that names the operation. The codec can still
            // refuse a value of the right kind, and then the binding is dropped.
            if (!a->isInt())
                return wrong(*a);
            if (!Codec<int>::read(*a, i, this))
                return false;
            out = i;
            return true;
        }
        case ArgumentKind::Float: {
            float f = 0;
            if (!a->isNumber())
                return wrong(*a);
            if (!Codec<float>::read(*a, f, this))
                return false;
            out = f;
            return true;
        }
        case ArgumentKind::String:
            if (!a->isString())
                return wrong(*a);
            out = a->asString();
            return true;
        case ArgumentKind::Object: {
            if (a->isNull()) {
                out = Ref<Entity>{};
                return true;
            }
            if (!a->isString())
                return wrong(*a);
            // An empty reference is stored first so that the Argument already has its object kind
            // when argumentText() reads it.
            out = Ref<Entity>{};
            // `out` belongs to the shared Argument that readBinding() also stores in the queue
            // entry it adds next. Both entries stay in pending_ through finish(), so the pointer
            // is valid when it is used.
            Argument* slot = &out;
            pending_.push_back(
                {a->pointer(), a->asString(), {}, [slot](Entity& e) { *slot = Ref<Entity>(e); }, {}});
            return true;
        }
        case ArgumentKind::None:
        case ArgumentKind::Values:
            break;
        }
        return true;
    }

    // Finds an object by a path whose first part names a root of this load: "Level/Door/Handle"
    // looks for "Door/Handle" below the root "Level", and a leading slash makes no difference.
    // Objects outside this load are not searched. Where several roots share a name, the first one
    // in which the rest is found wins.
    Entity* findPath(std::string_view path) const {
        if (path.starts_with('/'))
            path.remove_prefix(1);
        auto slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (Entity* root : roots_)
            if (root->name() == rootName)
                if (Transform* t = root->transform().find(rest))
                    return &t->entity();
        return nullptr;
    }

    void resolve(Pending& p) {
        std::string path = p.path;
        std::string typeName = p.typeName;
        // A type written in the path replaces the one the caller gave: "Door#AudioSource" searches
        // for the object "Door" and then for its AudioSource.
        if (auto hash = path.find('#'); hash != std::string::npos) {
            typeName = path.substr(hash + 1);
            path = path.substr(0, hash);
        }
        Entity* e = findPath(path);
        if (!e) {
            fault(p.pointer, fmt::format("no object at path \"{}\"", path));
            return;
        }
        if (p.entity) {
            p.entity(*e);
            return;
        }
        if (!typeName.empty()) {
            Component* c = Registry::componentOf(*e, typeName);
            if (!c) {
                fault(p.pointer, fmt::format("\"{}\" has no {} component", path, typeName));
                return;
            }
            if (!p.component(*c))
                fault(p.pointer, fmt::format("the {} at \"{}\" is not of the field's type", typeName, path));
            return;
        }
        // With no type name the components are offered in their order on the object, and the first
        // one the callback accepts ends the search.
        for (const auto& c : e->components())
            if (p.component(*c))
                return;
        fault(p.pointer, fmt::format("\"{}\" has no component of the field's type", path));
    }

    fs::path file_;
    std::string name_; // as faults name the file
    std::string text_;
    ContentFaults& faults_;
    std::vector<Pending> pending_;
    std::vector<Checked> checked_;
    std::vector<Entity*> roots_;
    Entity* top_ = nullptr;
};

fs::path resolveFile(const fs::path& file) {
    // A relative path counts from the content root, not from the working directory.
    return file.is_absolute() ? file : contentState().root / file;
}

// With `dry`, everything is removed again before the batch closes, so no hook of the content runs.
Content::Result loadObjects(const fs::path& file, const std::string& text, const Value& objects,
                            Entity* parent, ContentFaults& faults, bool dry, int depth) {
    Content::Result result;
    World& world = World::get();
    // Batches nest: a template inside a scene comes through here while the outer batch is still
    // open, so each beginBatch() needs its endBatch().
    world.beginBatch();
    {
        Loader loader(file, text, faults, parent);
        if (objects.isArray()) {
            for (const Value& o : objects.asArray())
                loader.readObject(o, parent, depth);
        } else {
            loader.readObject(objects, parent, depth);
        }
        result.roots = loader.finish();
    }
    if (dry) {
        world.destroyImmediate(idsOf(result.roots));
        result.roots.clear();
    }
    world.endBatch();
    // finish() has emptied the roots if there was a fault, so a result holds roots or faults, not
    // both.
    result.faults = faults;
    return result;
}
} // namespace

void Content::setRoot(fs::path root) {
    (void)contentRegistered;
    contentState().root = std::move(root);
    // The cached templates are keyed by paths relative to the root, so after a change the same key
    // would return a document from the old folder.
    contentState().templates.clear();
    contentState().templateTexts.clear();
}

const fs::path& Content::root() {
    return contentState().root;
}

fs::path Content::resourceFile(std::string_view resourcePath, std::string_view extension) {
    return contentState().root / (std::string(resourcePath) + std::string(extension));
}

bool Content::exists(std::string_view resourcePath, std::string_view extension) {
    std::error_code ec;
    return fs::is_regular_file(resourceFile(resourcePath, extension), ec);
}

std::string Content::displayName(const fs::path& file) {
    std::error_code ec;
    fs::path rel = fs::relative(file, contentState().root, ec);
    // A file outside the root has a relative path that climbs with "..", and is shown by its path
    // as given instead.
    if (!ec && !rel.empty() && !rel.native().starts_with(".."))
        return rel.generic_string();
    return file.generic_string();
}

std::optional<Value> Content::readJson(const fs::path& file, ContentFaults& faults, std::string* textOut) {
    fs::path full = resolveFile(file);
    // Opened as binary so that the text keeps its bytes as stored, with no conversion of line
    // ends.
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        faults.push_back({displayName(full), "", 0, 0, "cannot be read"});
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    Json::Error error;
    auto value = Json::parse(text, &error);
    if (!value)
        faults.push_back({displayName(full), error.pointer, error.line, error.column, error.message});
    // The text is handed over even when parsing failed, while the returned value is then empty.
    if (textOut)
        *textOut = std::move(text);
    return value;
}

void Content::fault(ContentFaults& faults, const fs::path& file, const Value& at, std::string message) {
    fs::path full = resolveFile(file);
    // Tested before the file is opened, so faults past the limit cost no further reading. The file
    // is read again here because the caller passes a parsed value without its text.
    if (!roomForFault(faults, displayName(full)))
        return;
    std::ifstream in(full, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto [line, column] = Json::locate(buffer.str(), at.pointer());
    faults.push_back({displayName(full), at.pointer(), line, column, std::move(message)});
}

namespace {
Content::Result loadSceneImpl(const fs::path& file, bool dry) {
    ContentFaults faults;
    std::string text;
    fs::path full = resolveFile(file);
    auto doc = Content::readJson(full, faults, &text);
    if (!doc)
        return {{}, faults};
    const Value* objects = doc->member("objects");
    if (!objects || !objects->isArray()) {
        auto [line, column] = Json::locate(text, "/");
        faults.push_back(
            {Content::displayName(full), "/", line, column, "a scene needs an \"objects\" array"});
        return {{}, faults};
    }
    // Finding "objects" above means that the document is an object, so its members can be walked.
    // "scene" is accepted but not read here.
    for (const auto& [key, member] : doc->asObject())
        if (key != "objects" && key != "scene") {
            auto [line, column] = Json::locate(text, member.pointer());
            faults.push_back({Content::displayName(full), member.pointer(), line, column,
                              fmt::format("unknown key \"{}\"", key)});
        }
    // A fault in the outer frame ends the load before any entity is made.
    if (!faults.empty())
        return {{}, faults};
    return loadObjects(full, text, *objects, nullptr, faults, dry, 1);
}

Content::Result instantiateImpl(std::string_view path, Entity* parent, bool dry, int depth) {
    using Result = Content::Result;
    // Needed here as well as in readObject(), because Content::instantiate() arrives directly. No
    // file has been opened yet, so the fault carries the path and no position.
    if (std::string problem = templatePathProblem(path); !problem.empty())
        return Result{{}, {{std::string(path), "", 0, 0, std::move(problem)}}};
    const std::string key = templateKey(path);
    const std::string_view resourcePath = key;
    ContentState& s = contentState();
    auto it = s.templates.find(resourcePath);
    fs::path file = Content::resourceFile(resourcePath);
    if (it == s.templates.end()) {
        ContentFaults faults;
        std::string text;
        if (!Content::exists(resourcePath)) {
            faults.push_back({std::string(resourcePath), "", 0, 0, "no such template"});
            return Result{{}, faults};
        }
        auto doc = Content::readJson(file, faults, &text);
        if (!doc)
            return Result{{}, faults};
        const Value* root = doc->member("template");
        if (!root || !root->isObject() || doc->asObject().size() != 1) {
            faults.push_back({Content::displayName(file), "/", 1, 1,
                              "a template file is one object: {\"template\": {...}}"});
            return Result{{}, faults};
        }
        // Stored only once its shape has been accepted, so a file that failed is read again on the
        // next call.
        it = s.templates.emplace(std::string(resourcePath), std::make_shared<const Value>(*doc)).first;
        s.templateTexts.emplace(std::string(resourcePath), std::move(text));
    }
    // The local pointer keeps the document alive for the whole load, since the Loader holds
    // pointers into it. Nested templates may add to both maps meanwhile, which leaves references
    // to existing std::map entries valid.
    std::shared_ptr<const Value> doc = it->second;
    const std::string& text = s.templateTexts.find(resourcePath)->second;
    ContentFaults faults;
    // The key is on the chain only while its objects are read. Using a template twice side by side
    // is therefore allowed, whereas meeting it inside itself is a cycle; a key left behind would
    // make the next use look like one.
    s.chain.push_back(key);
    Result result = loadObjects(file, text, *doc->member("template"), parent, faults, dry, depth);
    s.chain.pop_back();
    return result;
}
} // namespace

Content::Result Content::loadScene(const fs::path& file) {
    return loadSceneImpl(file, false);
}

Content::Result Content::instantiate(std::string_view resourcePath, Entity* parent) {
    return instantiateImpl(resourcePath, parent, false, 1);
}

Content::Result Content::instantiate(std::string_view resourcePath, glm::vec3 position, glm::quat rotation,
                                     Entity* parent) {
    Result r = instantiate(resourcePath, parent);
    // Replaces the position and rotation the template gave its root and leaves the scale alone.
    // After a fault there are no roots, and the result passes through unchanged.
    for (Entity* root : r.roots) {
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    return r;
}

ContentFaults Content::validateObjects(const fs::path& file) {
    ContentFaults faults;
    std::string text;
    fs::path full = resolveFile(file);
    auto doc = readJson(full, faults, &text);
    if (!doc)
        return faults;
    if (doc->member("template")) {
        std::error_code ec;
        fs::path rel = fs::relative(full, contentState().root, ec);
        // Turns the file back into the name a template is used by: <root>/Levels/A.json becomes
        // "Levels/A".
        std::string resource = rel.replace_extension().generic_string();
        // Dropping the cached copy makes the next step read this file from disk again, so that its
        // present contents are what gets validated.
        contentState().templates.erase(resource);
        contentState().templateTexts.erase(resource);
        return instantiateImpl(resource, nullptr, true, 1).faults;
    }
    return loadSceneImpl(full, true).faults;
}

void Content::addChecker(Checker checker) {
    checkers().push_back(std::move(checker));
}

ContentFaults Content::validateAll(const fs::path& path) {
    ContentFaults faults;
    fs::path start = path.empty() ? contentState().root : resolveFile(path);
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(start, ec)) {
        for (auto it = fs::recursive_directory_iterator(start, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                files.push_back(it->path());
        // Directory iteration has no specified order; sorting makes the faults come out in the
        // same order on each run.
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(start, ec)) {
        files.push_back(start);
    } else {
        faults.push_back({start.generic_string(), "", 0, 0, "no such file or folder"});
        return faults;
    }
    for (const fs::path& file : files) {
        fs::path rel = fs::relative(file, contentState().root, ec);
        // The whole relative path is compared, so only the file directly under the root is taken
        // as the build list. A "Levels/build.json" goes on to the tests below.
        if (rel == "build.json") {
            for (auto& f : Scenes::loadBuildList())
                faults.push_back(std::move(f));
            continue;
        }
        ContentFaults own;
        auto doc = readJson(file, own);
        if (!doc) {
            faults.insert(faults.end(), own.begin(), own.end());
            continue;
        }
        // The document was parsed here just to tell what kind of file it is. validateObjects()
        // reads the file itself, and its faults replace the empty list.
        if (doc->member("objects") || doc->member("template")) {
            own = validateObjects(file);
        } else {
            const Checker* checker = nullptr;
            // The first checker that matches is used and the rest are not asked, so the order of
            // registration decides between overlapping ones. matches() gets the path relative to
            // the root, check() the file's full path.
            for (const auto& c : checkers())
                if (c.matches(rel)) {
                    checker = &c;
                    break;
                }
            if (checker)
                checker->check(file, *doc, own);
            else
                own.push_back({displayName(file), "/", 1, 1, "not a scene, a template or a known data file"});
        }
        faults.insert(faults.end(), own.begin(), own.end());
    }
    return faults;
}

} // namespace engine
