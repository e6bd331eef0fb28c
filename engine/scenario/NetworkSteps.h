#pragma once

namespace engine {

// Scenario pieces about the network:
//   {"offline": true|false}     a step: Network::setOffline at once, mid-run
//   "http": {"<address>": {"status": 200, "body": "text", "delay": 1.5}, ...}
//                               a scenario member: every download is answered from this table, in process
//                               and never from the network, so the trace repeats; status 100..599 (default
//                               200), body a string (default empty), delay in seconds of game time, 0..3600
//                               (default 0).
void addNetworkSteps();

} // namespace engine
