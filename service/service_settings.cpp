/*
 * Turns environment variables into a ServiceSettings. LoadServiceSettings fills a local copy step
 * by step: directories first, then the discovery switch and addresses, then a table of ranged
 * numbers, then tracing. The first value refused ends the load with a message, and the caller's
 * object is assigned only at the very end, so a failed load leaves it as it was.
 */
#include "service/service_settings.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/runtime/runtime_dir.h"

namespace tandrel::service {
namespace {

// The whole text has to be one decimal number within the range, both ends included. from_chars
// skips no blanks and takes no plus sign, so "+80" and " 80" fail, and "80x" fails because parsing
// stops before the end.
bool ParseNumber(const std::string& text, long low, long high, long* out) {
    long value = 0;
    const auto [end, rc] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || rc != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return false;
    }
    *out = value;
    return true;
}

}  // namespace

bool ParseAddressList(const std::string& text, bool* all, std::vector<uint32_t>* addresses) {
    addresses->clear();
    std::string spaced = text;
    // Commas become blanks so that one stream read splits on both: "a, b" gives two items and no
    // empty one between.
    for (char& c : spaced) {
        if (c == ',') c = ' ';
    }
    std::istringstream words(spaced);
    std::string word;
    std::vector<std::string> items;
    while (words >> word)
        items.push_back(word);
    // "all" counts only when it stands alone; beside other items it reaches inet_pton, which
    // rejects it.
    if (items.empty() || (items.size() == 1 && items[0] == "all")) {
        *all = true;
        return true;
    }
    *all = false;
    for (const std::string& item : items) {
        in_addr address{};
        // On a bad item the earlier addresses stay in the list, so it may be used only when true
        // is returned.
        if (inet_pton(AF_INET, item.c_str(), &address) != 1) return false;
        addresses->push_back(address.s_addr);
    }
    return true;
}

bool LoadServiceSettings(const platform::EnvLookup& env, ServiceSettings* out, std::string* error) {
    auto get = [&](const char* name) -> std::string {
        // An unset variable and an empty one both come back as "", so the checks below treat them
        // alike.
        const char* value = env ? env(name) : std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    ServiceSettings settings;
    settings.runtimeDir = platform::RuntimeDir(error, env);
    if (settings.runtimeDir.empty()) return false;
    settings.registryPath = platform::ResolveRegistryPath("", env);

    const std::string discovery = get("VELMORA_DISCOVERY");
    if (discovery == "off" || discovery == "0" || discovery == "no" || discovery == "false") {
        settings.engine.enabled = false;
    } else if (!discovery.empty() && discovery != "on" && discovery != "1" && discovery != "yes" &&
               discovery != "true") {
        return fail("VELMORA_DISCOVERY wants on or off, not \"" + discovery + "\"");
    }
    const std::string addresses = get("VELMORA_DISCOVERY_ADDRESSES");
    if (!ParseAddressList(addresses, &settings.engine.allAddresses, &settings.engine.addresses)) {
        return fail("VELMORA_DISCOVERY_ADDRESSES wants IPv4 addresses or \"all\", not \"" +
                    addresses + "\"");
    }
    // The ranges also keep the casts exact: a port is at most 65535, the largest uint16_t. A port
    // of 70000 ends the load with "wants a number from 1 to 65535".
    struct Number {
        const char* name;
        long low, high;
        std::function<void(long)> apply;
    } numbers[] = {
        {"VELMORA_DISCOVERY_PORT", 1, 65535,
         [&](long v) { settings.engine.port = static_cast<uint16_t>(v); }},
        {"VELMORA_HARBORLINK_HOUSEKEEPING_MS", 10, 3600000,
         [&](long v) { settings.housekeeping = std::chrono::milliseconds(v); }},
        {"VELMORA_HARBORLINK_AGING_MS", 10, 60000,
         [&](long v) { settings.engine.agingWindow = std::chrono::milliseconds(v); }},
        {"VELMORA_HARBORLINK_PAIRING_MS", 10, 600000,
         [&](long v) { settings.pairingTimeout = std::chrono::milliseconds(v); }},
    };
    for (const Number& n : numbers) {
        const std::string text = get(n.name);
        if (text.empty()) continue;
        long value = 0;
        if (!ParseNumber(text, n.low, n.high, &value)) {
            return fail(std::string(n.name) + " wants a number from " + std::to_string(n.low) +
                        " to " + std::to_string(n.high) + ", not \"" + text + "\"");
        }
        n.apply(value);
    }
    if (get("VELMORA_HARBORLINK_TRACE") == "1") {
        settings.trace = [](const std::string& text) {
            std::fprintf(stderr, "harborlink[%d]: %s\n", static_cast<int>(getpid()), text.c_str());
        };
        // The engine gets its own copy of the function before settings is moved out below.
        settings.engine.trace = settings.trace;
    }
    *out = std::move(settings);
    return true;
}

}  // namespace tandrel::service
