#pragma once

namespace engine {

// Scenario pieces about the network:
//   {"offline": true|false}     a step: Network::setOffline at once, mid-run
//   "http": {"<address>": {"status": 200, "body": "text", "delay": 1.5}, ...}
//                               a scenario member: the run's network is its own, so the trace repeats on any
//                               machine: every download is answered from this table, in process and never
//                               from the network, and the network reads reachable unless offline; status
//                               100..599 (default 200), body a string (default empty), delay in seconds of
//                               game time, 0..3600 (default 0). An empty table answers nothing.
//   "prefs": {"Key": 1, "Other": 0.5, "Name": "text"}
//                               a scenario member: preference values (int, float, string) written before the
//                               scene loads, as a returning player's store would hold them.
void addNetworkSteps();

} // namespace engine
