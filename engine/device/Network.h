#pragma once

#include <filesystem>

namespace engine {

// Whether the device can reach the network, read from the system's IPv4 routing table: a default route
// that is up means reachable, through carrier data when its interface is a mobile modem's (rmnet, wwan,
// ppp, ccmni), through a local network otherwise. Read afresh on each call. Main thread only.
//
// Trace (kind "net"): the state's name at the first check and whenever a check reads a state other than
// the last one read.
class Network {
public:
    enum class Reachability { NotReachable, ViaCarrierData, ViaLocalNetwork };

    static Reachability reachability();
    // The member's name: "NotReachable", "ViaCarrierData", "ViaLocalNetwork"
    static const char* name(Reachability r);

    // Forces NotReachable whatever the routes say (the --offline setting); HTTP requests then fail at
    // once without touching the network. default false
    static void setOffline(bool offline);
    static bool offline();

    // A network of the run's own (scenarios answering downloads in process): reads ViaLocalNetwork unless
    // offline, whatever the routes say, so a run repeats on any machine. default false
    static void setSimulated(bool simulated);

    // The routing table to read. default /proc/net/route
    static void setRouteTable(std::filesystem::path file);

private:
    static Reachability readRoutes();
};

} // namespace engine
