// The direction of the code: engine <- platform <- game <- app. Reads every #include of the program's code
// and the module link graph the build writes, and fails on an include or a link against the direction.

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One include that was found. The file and line go into the fault message, and the first folders
// of file and target decide the two layers.
struct Include {
    std::string file; // the including file, below the root
    int line = 0;
    std::string target; // the included path as written
};

// Filled by readGraph. The links serve the cycle search, the owners tell moduleOfHeader which
// module a header belongs to.
struct Graph {
    std::map<std::string, std::set<std::string>> links; // module -> modules it links
    std::map<std::string, std::string> owner;           // source below the root -> its module
};

// The order is the rule: a layer's index is its rank in wrongIncludes, and code may include its
// own layer or one further left.
const std::vector<std::string> layers{"engine", "platform", "game", "app"};

// The first folder when it is a layer, as "engine" for "engine/core/World.h". Anything else, such
// as "fmt/format.h", gives an empty string, which wrongIncludes takes as outside the check.
std::string layerOf(const std::string& path) {
    const std::string top = path.substr(0, path.find('/'));
    return std::find(layers.begin(), layers.end(), top) != layers.end() ? top : std::string();
}

// The quoted path of an `#include "..."` line; empty for any other line.
std::string includedPath(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return {};
    // Spaces may stand before and after the '#', so "  #  include" is found too.
    at = line.find_first_not_of(" \t", at + 1);
    // compare stops at the end of the line, so a line shorter than the word just differs.
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return {};
    at = line.find_first_not_of(" \t", at + 7);
    // An include in angle brackets ends here, so only quoted paths are checked.
    if (at == std::string::npos || line[at] != '"')
        return {};
    const std::size_t end = line.find('"', at + 1);
    return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

// Collects the quoted includes of the .h and .cpp files under the layer folders. The order of the
// files is whatever the directory walk gives, so a caller that compares results has to sort them.
std::vector<Include> includesBelow(const fs::path& root) {
    std::vector<Include> found;
    for (const std::string& layer : layers) {
        // The directory iterator throws on a missing folder, so a root without one of the layers
        // is passed over here.
        if (!fs::exists(root / layer))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            std::ifstream in(entry.path());
            std::string text;
            for (int n = 1; std::getline(in, text); ++n)
                if (std::string target = includedPath(text); !target.empty())
                    found.push_back({fs::relative(entry.path(), root).generic_string(), n, target});
        }
    }
    return found;
}

// Reads words, not lines: "module M", "links M N" and "source M path". As words end at white
// space, a path must not hold a blank.
Graph readGraph(std::istream& in) {
    Graph g;
    std::string kind, module, other;
    while (in >> kind >> module) {
        if (kind == "module") {
            // The bare index creates an empty set, so a module that links nothing is still a key
            // of links.
            g.links[module];
        } else if (kind == "links" && in >> other) {
            g.links[module].insert(other);
        } else if (kind == "source" && in >> other) {
            g.owner[other] = module;
        }
    }
    return g;
}

// The module a header belongs to: the one that compiles its source, else the one with most sources in
// its folder (a header without a source, such as an enumeration, sits with its folder's main module).
std::string moduleOfHeader(const Graph& g, const std::string& header) {
    const std::string stem = header.substr(0, header.rfind('.'));
    if (auto it = g.owner.find(stem + ".cpp"); it != g.owner.end())
        return it->second;
    // Keeps the last '/'. Without a '/' the npos + 1 wraps to 0 and the folder is empty.
    const std::string folder = header.substr(0, header.rfind('/') + 1);
    std::map<std::string, int> counts;
    for (const auto& [source, module] : g.owner)
        if (source.rfind(folder, 0) == 0 && source.find('/', folder.size()) == std::string::npos)
            ++counts[module];
    std::string best;
    for (const auto& [module, count] : counts)
        if (best.empty() || count > counts[best])
            best = module;
    return best;
}

// One line per include against the direction. `hub` is the module whose headers platform code may use.
std::vector<std::string> wrongIncludes(const std::vector<Include>& includes, const Graph& g,
                                       const std::string& hub) {
    std::vector<std::string> faults;
    for (const Include& inc : includes) {
        const std::string from = layerOf(inc.file);
        const std::string to = layerOf(inc.target);
        if (from.empty() || to.empty())
            continue;
        const auto rank = [](const std::string& layer) {
            return std::find(layers.begin(), layers.end(), layer) - layers.begin();
        };
        const bool upward = rank(to) > rank(from);
        // The one exception to the direction: platform code may include a game header that belongs
        // to the hub. Engine code gets no such leave, even for the same header.
        const bool hubHeader = from == "platform" && to == "game" && moduleOfHeader(g, inc.target) == hub;
        if (upward && !hubHeader)
            faults.push_back(fmt::format("{}:{} includes \"{}\": {} code may not include {} code", inc.file,
                                         inc.line, inc.target, from, to));
    }
    return faults;
}

// One line per cycle of links, as the chain of modules.
std::vector<std::string> linkCycles(const Graph& g) {
    std::vector<std::string> faults;
    std::map<std::string, int> state; // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    // Depth-first walk over the links. It is a std::function so that the lambda can call itself by
    // name.
    std::function<void(const std::string&)> visit = [&](const std::string& m) {
        state[m] = 1;
        path.push_back(m);
        if (auto it = g.links.find(m); it != g.links.end())
            for (const std::string& next : it->second) {
                // A link to a module still on the path closes a cycle. The chain starts at that
                // module's place in the path, which leaves out the modules that merely led there.
                if (state[next] == 1) {
                    auto start = std::find(path.begin(), path.end(), next);
                    std::string chain;
                    for (auto p = start; p != path.end(); ++p)
                        chain += *p + " -> ";
                    faults.push_back("modules link each other: " + chain + next);
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
        path.pop_back();
        // A finished module is not walked again, which keeps the search short and reports each
        // closing link once.
        state[m] = 2;
    };
    // Starts from every module not yet seen, as parts of the graph may not be connected.
    for (const auto& [module, links] : g.links)
        if (state[module] == 0)
            visit(module);
    return faults;
}

// Compared with "", so a failing test prints all faults, one to a line.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

TEST(Layering, TheCheckFindsIncludesAndLinksAgainstTheDirection) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / fmt::format("stealth-layering-{}", ::getpid());
    fs::remove_all(root);
    const std::map<std::string, std::string> files{
        {"engine/core/World.h", "#include \"engine/core/Object.h\"\n#include <vector>\n"},
        {"engine/core/Bad.cpp", "  #  include \"platform/ads/AdNetwork.h\"\n"},
        {"engine/ui/Worse.h", "#include \"game/flow/Hub.h\"\n"},
        {"platform/ads/AdNetwork.cpp", "#include \"engine/core/World.h\"\n#include \"game/flow/Hub.h\"\n"
                                       "#include \"game/flow/GameManager.h\"\n#include \"app/Setup.h\"\n"},
        {"game/flow/Hub.cpp", "#include \"app/Setup.h\"\n"},
        {"app/main.cpp", "#include \"game/flow/GameManager.h\"\n"},
    };
    for (const auto& [path, text] : files) {
        fs::create_directories((root / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // includesBelow reads it.
        std::ofstream(root / path) << text;
    }
    std::istringstream graphText("module game_flow\nmodule game_manager\nmodule game_ui\nmodule engine_core\n"
                                 "links game_manager game_flow\nlinks game_manager game_ui\n"
                                 "links game_ui game_manager\nlinks game_ui engine_core\n"
                                 "source game_flow game/flow/Hub.cpp\nsource game_flow game/flow/Events.cpp\n"
                                 "source game_manager game/flow/GameManager.cpp\n");
    const Graph g = readGraph(graphText);
    std::vector<std::string> faults = wrongIncludes(includesBelow(root), g, "game_flow");
    // Directory order is unspecified, so the faults are sorted before the comparison.
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults,
              (std::vector<std::string>{
                  "engine/core/Bad.cpp:1 includes \"platform/ads/AdNetwork.h\": engine code may not "
                  "include platform code",
                  "engine/ui/Worse.h:1 includes \"game/flow/Hub.h\": engine code may not include game code",
                  "game/flow/Hub.cpp:1 includes \"app/Setup.h\": game code may not include app code",
                  "platform/ads/AdNetwork.cpp:3 includes \"game/flow/GameManager.h\": platform code may "
                  "not include game code",
                  "platform/ads/AdNetwork.cpp:4 includes \"app/Setup.h\": platform code may not include "
                  "app code",
              }));
    // The walk enters game_manager, then game_ui, whose link back finds game_manager on the path.
    // The links to game_flow and engine_core lead to finished modules and add nothing.
    EXPECT_EQ(linkCycles(g), (std::vector<std::string>{"modules link each other: game_manager -> game_ui -> "
                                                       "game_manager"}));
    fs::remove_all(root);
}

TEST(Layering, TheProgramsIncludesAndLinksGoOneWay) {
    std::ifstream graphFile(STEALTH_MODULE_GRAPH);
    // This and the next asserts guard against a hollow pass: an empty graph or include list would
    // give no faults at all.
    ASSERT_TRUE(graphFile) << STEALTH_MODULE_GRAPH;
    const Graph g = readGraph(graphFile);
    ASSERT_TRUE(g.links.contains("game_flow")) << "the hub module is in the graph";
    ASSERT_GT(g.owner.size(), 50u) << "the graph lists the sources";
    const std::vector<Include> includes = includesBelow(STEALTH_SOURCE_DIR);
    ASSERT_GT(includes.size(), 300u) << "the includes were read";
    EXPECT_EQ(joined(wrongIncludes(includes, g, "game_flow")), "");
    EXPECT_EQ(joined(linkCycles(g)), "");
}

} // namespace
