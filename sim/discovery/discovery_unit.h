#pragma once
// A simulated NAS as the discovery protocol sees it: its description, its interfaces, and how it
// answers requests.

#include <cstdint>
#include <string>
#include <vector>

#include "discovery/discovered_nas.h"

namespace tandrel::sim {

struct SimInterface {
    std::string name;      // "lan1", "lagg1", anything else is of the third kind
    uint32_t address = 0;  // s_addr
    std::string mac;       // "00:11:32:a1:b2:c3"
    bool linked = true;    // false: link state zero, never probed nor listed
};

struct SimDiscoveryUnit {
    std::string name;  // host name
    std::string key;   // the unique NAS key
    std::string model;
    int aggregationMode = 0;
    uint32_t webPort = 8080;
    bool webHttps = false;
    std::vector<SimInterface> interfaces;
    int32_t askResult = 0;     // the result code of a REQ_ASK reply
    int32_t reachResult = 0;   // the result code of a reachability reply
    int32_t changeResult = 0;  // other requests: 0 accepts (the unit announces itself again)
    std::vector<int32_t> taskCodes{5566, 5567, 5570};  // progress replies to a task request
    std::string askText;                               // text7 of a REQ_ASK reply
};

// The unit's record for `command` (announce, reply or leave). Interface kinds and numbers come
// from the names: lanN is LAN number N-1, laggN is LAGG number N-1, others are numbered in turn.
DiscoveredNas UnitRecord(const SimDiscoveryUnit& unit, int command);

// "name=N,key=K,model=M,iface=lan1/10.0.0.5/00:11:32:00:00:01[/down],mode=0,web=8080,https=0,
//  ask=0,reach=0,change=0,task=5566+5567+5570,asktext=T" (iface may repeat; name and key are
// needed).
bool ParseDiscoveryUnit(const std::string& text, SimDiscoveryUnit* out, std::string* error);

}  // namespace tandrel::sim
