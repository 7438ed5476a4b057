/*
 * Turns configuration text into changes on a SimConfig that already holds defaults or earlier
 * settings. ApplyConfigText parses the JSON and hands the root to ReadConfigObject, which refuses
 * unknown member names before it reads any value through the typed readers; ReadAccount does the
 * same for one account. The readers return false once they have put a text in *error, so a chain
 * of || stops at the first problem and keeps its message. Values go into the SimConfig as they are
 * read, so a failure can leave it partly changed.
 */
#include "sim/program/config_file.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <vector>

#include "sim/program/setting_texts.h"

namespace tandrel::sim {
namespace {

// The result is false in every case, so a caller can report and leave in one expression: "return
// Fail(...)" or "condition || Fail(...)". error must not be null.
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// JSON readers of one member each: absent is fine, the wrong type is an error.
bool ReadString(const Json::Value& object, const char* name, std::string* out, std::string* error) {
    // An absent member leaves *out alone, so the default or an earlier value stays. A JSON null
    // counts as present and is refused as the wrong type.
    if (!object.isMember(name)) {
        return true;
    }
    if (!object[name].isString()) {
        return Fail(error, std::string("\"") + name + "\" must be a string");
    }
    *out = object[name].asString();
    return true;
}

bool ReadBool(const Json::Value& object, const char* name, bool* out, std::string* error) {
    if (!object.isMember(name)) {
        return true;
    }
    if (!object[name].isBool()) {
        return Fail(error, std::string("\"") + name + "\" must be true or false");
    }
    *out = object[name].asBool();
    return true;
}

bool ReadInt(const Json::Value& object, const char* name, int low, int high, int* out,
             std::string* error) {
    if (!object.isMember(name)) {
        return true;
    }
    const Json::Value& value = object[name];
    // isInt() has to come first: asInt() throws for a string or a number that does not fit an int.
    // Both bounds are allowed values, so with 0 to 65535 the port 65535 passes and 65536 is
    // refused.
    if (!value.isInt() || value.asInt() < low || value.asInt() > high) {
        return Fail(error, std::string("\"") + name + "\" must be a whole number from " +
                               std::to_string(low) + " to " + std::to_string(high));
    }
    *out = value.asInt();
    return true;
}

// Catches a misspelt member such as "httpport", which the readers would take for an absent one and
// ignore. Callers check isObject() first, because getMemberNames() does not accept arrays, numbers
// or texts.
bool OnlyKnownMembers(const Json::Value& object, const std::vector<std::string>& known,
                      const std::string& where, std::string* error) {
    for (const std::string& name : object.getMemberNames()) {
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            return Fail(error, "unknown setting \"" + name + "\" in " + where);
        }
    }
    return true;
}

bool ReadAccount(const Json::Value& entry, SimAccount* account, std::string* error) {
    if (!entry.isObject()) {
        return Fail(error, "each account must be an object");
    }
    if (!OnlyKnownMembers(entry, {"name", "password", "haulbayRight", "admin"}, "an account",
                          error) ||
        !ReadString(entry, "name", &account->name, error) ||
        !ReadString(entry, "password", &account->password, error) ||
        !ReadBool(entry, "haulbayRight", &account->haulbayRight, error) ||
        !ReadBool(entry, "admin", &account->admin, error)) {
        return false;
    }
    // Catches a missing name as well as "name": "", since both leave the field empty. An empty
    // password is accepted.
    return !account->name.empty() || Fail(error, "an account needs a \"name\"");
}

bool ReadConfigObject(const Json::Value& root, SimConfig* config, std::string* error) {
    if (!root.isObject()) {
        return Fail(error, "the configuration must be a JSON object");
    }
    // A new setting must be added to this list as well as read below; otherwise it is refused here
    // before its reader runs.
    if (!OnlyKnownMembers(root,
                          {"bind", "httpPort", "httpsPort", "cert", "key", "accounts", "haulbay",
                           "failures", "delayMs", "sampleData", "tasks", "taskNameBytes", "feeds",
                           "searches", "stateFile", "volumeGB"},
                          "the configuration", error) ||
        !ReadString(root, "bind", &config->bindAddress, error) ||
        !ReadInt(root, "httpPort", 0, 65535, &config->httpPort, error) ||
        !ReadInt(root, "httpsPort", -1, 65535, &config->httpsPort, error) ||
        !ReadString(root, "cert", &config->certFile, error) ||
        !ReadString(root, "key", &config->keyFile, error)) {
        return false;
    }
    if (root.isMember("accounts")) {
        if (!root["accounts"].isArray()) {
            return Fail(error, "\"accounts\" must be an array");
        }
        for (const Json::Value& entry : root["accounts"]) {
            // A fresh SimAccount for each entry, so omitted members get the defaults (haulbayRight
            // true, admin false) and not the previous entry's values. Accounts are appended to
            // those already in config.
            SimAccount account;
            if (!ReadAccount(entry, &account, error)) {
                return false;
            }
            config->accounts.push_back(account);
        }
    }
    std::string haulbay;
    if (!ReadString(root, "haulbay", &haulbay, error)) {
        return false;
    }
    // An empty text is treated like an absent member: both flags keep their values.
    if (!haulbay.empty() &&
        !ParseHaulbayState(haulbay, &config->haulbayInstalled, &config->haulbayEnabled)) {
        return Fail(error, "\"haulbay\" must be \"installed\", \"disabled\" or \"missing\"");
    }
    if (root.isMember("failures")) {
        if (!root["failures"].isArray()) {
            return Fail(error, "\"failures\" must be an array of \"ACT=MODE[:CODE]\" texts");
        }
        for (const Json::Value& entry : root["failures"]) {
            FailureSwitch failure;
            if (!entry.isString()) {
                return Fail(error, "each failure must be a text");
            }
            if (!ParseFailureSwitch(entry.asString(), &failure, error)) {
                return false;
            }
            config->failures.push_back(failure);
        }
    }
    // ReadInt fills an int, but the delay, the counts and the volume have other types. Each goes
    // through a local that starts from the current value, so an absent member writes the same
    // setting back.
    int delayMs = static_cast<int>(config->replyDelay.count());
    if (!ReadInt(root, "delayMs", 0, INT32_MAX, &delayMs, error)) {
        return false;
    }
    config->replyDelay = std::chrono::milliseconds(delayMs);
    int tasks = static_cast<int>(config->generatedTasks);
    int nameBytes = static_cast<int>(config->generatedNameBytes);
    int feeds = static_cast<int>(config->generatedFeeds);
    int searches = static_cast<int>(config->generatedSearches);
    // The default of 16,000,000,000,000 bytes becomes 16000 here and is multiplied back to the
    // same number below.
    int volumeGB = static_cast<int>(config->volumeBytes / 1000000000);
    constexpr int kMost = static_cast<int>(kMostGeneratedTasks);
    if (!ReadBool(root, "sampleData", &config->sampleData, error) ||
        !ReadInt(root, "tasks", 0, kMost, &tasks, error) ||
        !ReadInt(root, "taskNameBytes", 0, static_cast<int>(kLongestGeneratedName), &nameBytes,
                 error) ||
        !ReadInt(root, "feeds", 0, kMost, &feeds, error) ||
        !ReadInt(root, "searches", 0, kMost, &searches, error) ||
        !ReadString(root, "stateFile", &config->stateFile, error) ||
        !ReadInt(root, "volumeGB", 1, 1000000, &volumeGB, error)) {
        return false;
    }
    config->generatedTasks = static_cast<std::size_t>(tasks);
    config->generatedNameBytes = static_cast<std::size_t>(nameBytes);
    config->generatedFeeds = static_cast<std::size_t>(feeds);
    config->generatedSearches = static_cast<std::size_t>(searches);
    // Widened before multiplying: as plain ints the product would overflow from 3 GB on. The
    // largest setting, 1000000 GB, is 10^15 bytes and fits easily.
    config->volumeBytes = static_cast<std::uint64_t>(volumeGB) * 1000000000;
    return true;
}

}  // namespace

bool ApplyConfigText(const std::string& jsonText, SimConfig* config, std::string* error) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    Json::Value root;
    std::string parseErrors;
    try {
        std::istringstream in(jsonText);
        if (!Json::parseFromStream(builder, in, &root, &parseErrors)) {
            return Fail(error, "the configuration is not valid JSON: " + parseErrors);
        }
        // Kept inside the try, so an exception from a JSON accessor also becomes an error text and
        // does not reach the caller.
        return ReadConfigObject(root, config, error);
    } catch (const std::exception& e) {
        return Fail(error, std::string("the configuration cannot be read: ") + e.what());
    }
}

}  // namespace tandrel::sim
