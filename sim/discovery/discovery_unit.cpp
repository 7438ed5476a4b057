/*
 * Turns a unit's text description into a SimDiscoveryUnit and a SimDiscoveryUnit into the record
 * that the packet encoder takes. ParseDiscoveryUnit() splits the text at commas, then each field
 * at its first '=', and leaves interfaces to ParseInterface(). UnitRecord() starts from a zeroed
 * record, copies the texts in cut to their fields, and derives the interface flags from the
 * interface names. The parsers report failure as false with a message and write their result only
 * on success.
 */
#include "sim/discovery/discovery_unit.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <sstream>

#include "discovery/codec/disc_packet.h"

namespace tandrel::sim {
namespace {

// Cuts the text to N - 1 bytes; the memset supplies the final zero and clears the rest of the
// field.
template <size_t N>
void SetText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Accepts the text only if all of it is a number within low..high. Empty text, "12x", " 5", "+5"
// and values too big for a long all fail, and `out` then keeps its old value.
bool ParseInt(const std::string& text, long low, long high, long* out) {
    long value = 0;
    const auto [end, rc] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || rc != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return false;
    }
    *out = value;
    return true;
}

// Empty parts in the middle are kept, but one after a final separator is not: "a//b" gives three
// parts, "a/" gives one and empty text none.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

bool ParseInterface(const std::string& text, SimInterface* out, std::string* error) {
    const std::vector<std::string> parts = Split(text, '/');
    if (parts.size() < 3 || parts.size() > 4 || (parts.size() == 4 && parts[3] != "down")) {
        return Fail(error, "iface wants NAME/ADDRESS/MAC[/down], not \"" + text + "\"");
    }
    in_addr address{};
    if (parts[0].empty() || parts[0].size() > 7 ||
        inet_pton(AF_INET, parts[1].c_str(), &address) != 1) {
        return Fail(error,
                    "iface wants a name of 1..7 letters and an IPv4 address: \"" + text + "\"");
    }
    // Six pairs of digits and five separators: 6 * 2 + 5 = 17.
    if (parts[2].size() != 17) return Fail(error, "iface wants a MAC like 00:11:32:a1:b2:c3");
    out->name = parts[0];
    out->address = address.s_addr;
    out->mac = parts[2];
    out->linked = parts.size() == 3;
    return true;
}

}  // namespace

DiscoveredNas UnitRecord(const SimDiscoveryUnit& unit, int command) {
    DiscoveredNas n{};
    n.command = static_cast<uint8_t>(command);
    n.value9 = -1;
    n.value12 = -1;
    n.value23 = -1;
    n.aggregationMode = static_cast<uint8_t>(unit.aggregationMode);
    n.webPort = unit.webPort & 0xFFFFFFu;
    n.webHttps = unit.webHttps ? 1 : 0;
    SetText(n.nasKey, unit.key);
    SetText(n.hostName, unit.name);
    SetText(n.model, unit.model);
    int extras = 0;
    int count = 0;
    for (const SimInterface& i : unit.interfaces) {
        // Interfaces beyond the record's room are left out.
        if (count == kDiscMaxInterfaces) break;
        uint32_t kind = 2;
        long number = extras;
        // Lower case serves the comparison only; the record keeps the name as written.
        std::string lower = i.name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The number must lie in 1..16, so that N - 1 fits the four bits it gets below. Names such
        // as "lan0", "lan17" or "lan1x" fail ParseInt() and end up in the third kind.
        if (lower.rfind("lagg", 0) == 0 && ParseInt(lower.substr(4), 1, 16, &number)) {
            kind = 1;
            number -= 1;
        } else if (lower.rfind("lan", 0) == 0 && ParseInt(lower.substr(3), 1, 16, &number)) {
            kind = 0;
            number -= 1;
        } else {
            // Numbered by their own counter, so "lan1, eth0, usb0" makes eth0 number 0 and usb0
            // number 1.
            number = extras++;
        }
        NasInterface& nif = n.interfaces[count++];
        // Kind in the low bits, number from bit 4, link state in bit 12. A linked lan2 gives 0 | 1
        // << 4 | 1 << 12 = 0x1010, a linked lagg1 gives 0x1001, and lan2 without link gives 0x10.
        nif.flags =
            kind | (static_cast<uint32_t>(number & 0xF) << 4) | ((i.linked ? 1u : 0u) << 12);
        nif.address5 = i.address;
        SetText(nif.name, i.name);
        SetText(nif.mac, i.mac);
    }
    n.interfaceCount = static_cast<uint8_t>(count);
    return n;
}

bool ParseDiscoveryUnit(const std::string& text, SimDiscoveryUnit* out, std::string* error) {
    // Filled in locally, so a bad field leaves the caller's unit as it was.
    SimDiscoveryUnit unit;
    for (const std::string& field : Split(text, ',')) {
        // Only the first '=' separates, so a value may contain more of them. It cannot contain a
        // comma, which has already ended the field.
        const size_t eq = field.find('=');
        if (eq == std::string::npos)
            return Fail(error, "discovery unit: \"" + field + "\" is not NAME=VALUE");
        const std::string name = field.substr(0, eq);
        const std::string value = field.substr(eq + 1);
        long number = 0;
        if (name == "name") {
            unit.name = value;
        } else if (name == "key") {
            unit.key = value;
        } else if (name == "model") {
            unit.model = value;
        } else if (name == "asktext") {
            unit.askText = value;
        } else if (name == "iface") {
            SimInterface nif;
            if (!ParseInterface(value, &nif, error)) return false;
            unit.interfaces.push_back(nif);
        } else if (name == "mode" && ParseInt(value, 0, 255, &number)) {
            unit.aggregationMode = static_cast<int>(number);
        } else if (name == "web" && ParseInt(value, 1, 65535, &number)) {
            unit.webPort = static_cast<uint32_t>(number);
        } else if (name == "https" && (value == "0" || value == "1")) {
            unit.webHttps = value == "1";
        } else if ((name == "ask" || name == "reach" || name == "change") &&
                   ParseInt(value, -2147483647L - 1, 2147483647L, &number)) {
            (name == "ask"     ? unit.askResult
             : name == "reach" ? unit.reachResult
                               : unit.changeResult) = static_cast<int32_t>(number);
        } else if (name == "task") {
            // The given codes replace the defaults instead of adding to them. An empty value
            // leaves no codes, and a task request then gets no reply.
            unit.taskCodes.clear();
            for (const std::string& code : Split(value, '+')) {
                // The lower bound is written as a subtraction because 2147483648 does not fit a
                // 32-bit long.
                if (!ParseInt(code, -2147483647L - 1, 2147483647L, &number)) {
                    return Fail(error, "task wants codes joined by '+', not \"" + value + "\"");
                }
                unit.taskCodes.push_back(static_cast<int32_t>(number));
            }
        } else {
            return Fail(error, "discovery unit: bad field \"" + field + "\"");
        }
    }
    if (unit.name.empty() || unit.key.empty())
        return Fail(error, "discovery unit needs name= and key=");
    // Refused here because SetText() shortens silently, and a shortened key would no longer equal
    // the full one that requests are matched against.
    if (unit.key.size() > 19 || unit.name.size() > 32 || unit.model.size() > 15) {
        return Fail(error, "discovery unit: key, name or model too long (19, 32, 15)");
    }
    *out = unit;
    return true;
}

}  // namespace tandrel::sim
