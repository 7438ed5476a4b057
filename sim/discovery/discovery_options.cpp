/*
 * Turns command-line options into a DiscoveryConfig, one option and value at a time.
 * IsDiscoveryOption tells whether a name belongs here, and ApplyDiscoveryOption parses its value.
 * Units and addresses add up over repeated calls, while a later port replaces the earlier one.
 */
#include "sim/discovery/discovery_options.h"

#include <arpa/inet.h>

#include <charconv>

namespace tandrel::sim {

// These names must match the branches of ApplyDiscoveryOption; a new option needs both.
bool IsDiscoveryOption(const std::string& option) {
    return option == "--discovery-unit" || option == "--discovery-address" ||
           option == "--discovery-port";
}

bool ApplyDiscoveryOption(const std::string& option, const std::string& value,
                          DiscoveryConfig* config, std::string* error) {
    if (option == "--discovery-unit") {
        SimDiscoveryUnit unit;
        // The parser gets `error` to fill itself, and a refused unit is not added.
        if (!ParseDiscoveryUnit(value, &unit, error)) return false;
        config->units.push_back(unit);
        return true;
    }
    if (option == "--discovery-address") {
        in_addr address{};
        if (inet_pton(AF_INET, value.c_str(), &address) != 1) {
            if (error) *error = option + " needs an IPv4 address, not \"" + value + "\"";
            return false;
        }
        // Kept in network byte order, as inet_pton delivers it.
        config->addresses.push_back(address.s_addr);
        return true;
    }
    if (option == "--discovery-port") {
        int port = 0;
        // from_chars stops at the first non-digit, so the test on `end` refuses "80x". The range
        // is checked while the number is still an int: cast first, 65536 would become 0.
        const auto [end, rc] = std::from_chars(value.data(), value.data() + value.size(), port);
        if (value.empty() || rc != std::errc() || end != value.data() + value.size() || port < 1 ||
            port > 65535) {
            if (error) *error = option + " needs a port number from 1 to 65535";
            return false;
        }
        config->port = static_cast<uint16_t>(port);
        return true;
    }
    if (error) *error = "not a discovery option: " + option;
    return false;
}

std::string DiscoveryOptionsUsage() {
    return R"(  --discovery-unit UNIT  a simulated NAS on the discovery protocol (repeatable), e.g.
                         name=nas1,key=00113200A1B2,model=VN-4200,iface=lan1/127.0.0.1/00:11:32:a1:b2:c3
                         more fields: iface again (NAME/ADDRESS/MAC[/down]), mode=N (link
                         aggregation 0..3), web=PORT, https=0|1, ask=CODE, reach=CODE,
                         change=CODE, task=CODE+CODE+..., asktext=TEXT
  --discovery-address IP the local address the units hear and answer on (repeatable;
                         default 127.0.0.1)
  --discovery-port N     the discovery UDP port (default 8888)
)";
}

}  // namespace tandrel::sim
