/*
 * Scans the text of the routing table for an IPv4 default route that is up, with two switches that
 * answer before the file is opened. The switches, the table's path and the last state read share
 * one struct, which a reset puts back to its defaults, so the first check after a reset is traced
 * again. reachability() calls readRoutes() and compares its answer with the stored one to decide
 * whether to trace.
 */
#include "engine/device/Network.h"

#include "engine/core/Reset.h"
#include "engine/core/Trace.h"

#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

namespace {
struct NetworkState {
    bool offline = false;
    bool simulated = false;
    std::filesystem::path routes = "/proc/net/route";
    std::optional<Network::Reachability> last; // what the last check read
};
NetworkState networkState;
const bool networkRegistered = (Reset::add([] { networkState = NetworkState{}; }), true);

constexpr unsigned long routeUp = 0x1;

// Matches by prefix because interface names carry a suffix: "rmnet_data0" counts as a modem
// through "rmnet", while "wlan0" matches nothing.
bool isModem(std::string_view iface) {
    constexpr std::array<std::string_view, 4> prefixes = {"rmnet", "wwan", "ppp", "ccmni"};
    for (std::string_view p : prefixes)
        if (iface.starts_with(p))
            return true;
    return false;
}
} // namespace

const char* Network::name(Reachability r) {
    switch (r) {
    case Reachability::NotReachable:
        return "NotReachable";
    case Reachability::ViaCarrierData:
        return "ViaCarrierData";
    case Reachability::ViaLocalNetwork:
        return "ViaLocalNetwork";
    }
    return "NotReachable";
}

Network::Reachability Network::reachability() {
    (void)networkRegistered;
    const Reachability r = readRoutes();
    // An empty optional differs from every state, so the first check is traced even when it reads
    // NotReachable.
    if (networkState.last != r) {
        networkState.last = r;
        Trace::record("net", name(r));
    }
    return r;
}

Network::Reachability Network::readRoutes() {
    // Tested before simulated, so offline wins when both are set.
    if (networkState.offline)
        return Reachability::NotReachable;
    if (networkState.simulated)
        return Reachability::ViaLocalNetwork;
    std::ifstream in(networkState.routes);
    std::string line;
    // The first line names the columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    if (!std::getline(in, line))
        return Reachability::NotReachable;
    Reachability found = Reachability::NotReachable;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string iface, destination, gateway, flags, refCnt, use, metric, mask;
        if (!(row >> iface >> destination >> gateway >> flags >> refCnt >> use >> metric >> mask))
            continue;
        if (destination != "00000000" || mask != "00000000")
            continue;
        unsigned long flagBits = 0;
        try {
            flagBits = std::stoul(flags, nullptr, 16);
        } catch (const std::exception&) {
            // Flags that are not a hex number drop this row only; the scan goes on.
            continue;
        }
        if (!(flagBits & routeUp))
            continue;
        // A local network wins over a modem when both carry a default route.
        if (!isModem(iface))
            return Reachability::ViaLocalNetwork;
        // Only remembered, not returned, since a later row may still name a local network.
        found = Reachability::ViaCarrierData;
    }
    return found;
}

void Network::setOffline(bool offline) {
    (void)networkRegistered;
    networkState.offline = offline;
}

bool Network::offline() {
    return networkState.offline;
}

void Network::setSimulated(bool simulated) {
    (void)networkRegistered;
    networkState.simulated = simulated;
}

void Network::setRouteTable(std::filesystem::path file) {
    (void)networkRegistered;
    networkState.routes = std::move(file);
}

} // namespace engine
