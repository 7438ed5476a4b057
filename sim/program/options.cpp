#include "sim/program/options.h"

#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

namespace tandrel::sim {
namespace {

bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

bool ParseInt(const std::string& text, int low, int high, int* out) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [next, code] = std::from_chars(text.data(), end, value);
    if (text.empty() || code != std::errc() || next != end || value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

bool ParsePort(const std::string& option, const std::string& text, int* out, std::string* error) {
    return ParseInt(text, 0, 65535, out) ||
           Fail(error, option + " needs a port number from 0 to 65535, not \"" + text + "\"");
}

const std::map<std::string, FailMode>& FailModeNames() {
    static const std::map<std::string, FailMode> names = {
        {"none", FailMode::None},
        {"html404", FailMode::Html404},
        {"html500", FailMode::Html500},
        {"html-no-title", FailMode::HtmlNoTitle},
        {"no-success", FailMode::NoSuccessMember},
        {"session-expired", FailMode::SessionExpired},
        {"fail", FailMode::Fail},
    };
    return names;
}

bool ReadTextFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    if (!in || !(content << in.rdbuf())) {
        return false;
    }
    *text = content.str();
    return true;
}

// JSON readers of one member each: absent is fine, the wrong type is an error.
bool ReadString(const Json::Value& object, const char* name, std::string* out, std::string* error) {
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
    if (!value.isInt() || value.asInt() < low || value.asInt() > high) {
        return Fail(error, std::string("\"") + name + "\" must be a whole number from " +
                               std::to_string(low) + " to " + std::to_string(high));
    }
    *out = value.asInt();
    return true;
}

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
    return !account->name.empty() || Fail(error, "an account needs a \"name\"");
}

bool ReadConfigObject(const Json::Value& root, SimConfig* config, std::string* error) {
    if (!root.isObject()) {
        return Fail(error, "the configuration must be a JSON object");
    }
    if (!OnlyKnownMembers(root,
                          {"bind", "httpPort", "httpsPort", "cert", "key", "accounts", "haulbay",
                           "failures", "delayMs"},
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
            if (!entry.isString() || !ParseFailureSwitch(entry.asString(), &failure, error)) {
                return entry.isString() ? false : Fail(error, "each failure must be a text");
            }
            config->failures.push_back(failure);
        }
    }
    int delayMs = static_cast<int>(config->replyDelay.count());
    if (!ReadInt(root, "delayMs", 0, INT32_MAX, &delayMs, error)) {
        return false;
    }
    config->replyDelay = std::chrono::milliseconds(delayMs);
    return true;
}

}  // namespace

bool ParseAccount(const std::string& text, SimAccount* out, std::string* error) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        return Fail(error, "--user needs NAME:PASSWORD[:noright][:admin], not \"" + text + "\"");
    }
    SimAccount account;
    account.name = text.substr(0, colon);
    std::string rest = text.substr(colon + 1);
    for (bool taken = true; taken;) {
        taken = false;
        for (const std::string flag : {":noright", ":admin"}) {
            if (rest.size() >= flag.size() &&
                rest.compare(rest.size() - flag.size(), flag.size(), flag) == 0) {
                (flag == ":admin" ? account.admin : account.haulbayRight) = flag == ":admin";
                rest.resize(rest.size() - flag.size());
                taken = true;
            }
        }
    }
    account.password = rest;
    *out = account;
    return true;
}

bool ParseFailureSwitch(const std::string& text, FailureSwitch* out, std::string* error) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return Fail(error, "--fail needs ACT=MODE[:CODE], not \"" + text + "\"");
    }
    FailureSwitch failure;
    failure.act = text.substr(0, equals);
    if (failure.act == "*") {
        failure.act.clear();
    }
    std::string mode = text.substr(equals + 1);
    const size_t colon = mode.find(':');
    if (colon != std::string::npos) {
        const std::string code = mode.substr(colon + 1);
        mode.resize(colon);
        if (mode != "fail" || !ParseInt(code, INT32_MIN, INT32_MAX, &failure.errorCode)) {
            return Fail(error,
                        "only \"fail\" takes an error code, as fail:NUMBER, in \"" + text + "\"");
        }
        failure.mode = FailMode::FailWithCode;
    } else {
        const auto known = FailModeNames().find(mode);
        if (known == FailModeNames().end()) {
            return Fail(error, "unknown failure mode \"" + mode + "\" (see --help)");
        }
        failure.mode = known->second;
    }
    *out = failure;
    return true;
}

bool ParseHaulbayState(const std::string& text, bool* installed, bool* enabled) {
    if (text == "installed" || text == "disabled" || text == "missing") {
        *installed = text != "missing";
        *enabled = text == "installed";
        return true;
    }
    return false;
}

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
        return ReadConfigObject(root, config, error);
    } catch (const std::exception& e) {
        return Fail(error, std::string("the configuration cannot be read: ") + e.what());
    }
}

bool ParseProgramOptions(const std::vector<std::string>& args, ProgramOptions* out,
                         std::string* error) {
    ProgramOptions options;
    // The configuration file first, so that the command line wins over it.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--config") {
            if (i + 1 >= args.size()) {
                return Fail(error, "--config needs a file");
            }
            std::string text;
            if (!ReadTextFile(args[i + 1], &text)) {
                return Fail(error, "cannot read the configuration file " + args[i + 1]);
            }
            if (!ApplyConfigText(text, &options.config, error)) {
                *error = args[i + 1] + ": " + *error;
                return false;
            }
        }
    }
    static const std::vector<std::string> kValued = {
        "--bind",    "--http-port", "--https-port", "--cert",       "--key",   "--user",
        "--haulbay", "--fail",      "--delay-ms",   "--ports-file", "--config"};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            options.showHelp = true;
            continue;
        }
        if (option == "--log-requests") {
            options.logRequests = true;
            continue;
        }
        if (option == "--no-https") {
            options.config.httpsPort = -1;
            continue;
        }
        if (std::find(kValued.begin(), kValued.end(), option) == kValued.end()) {
            return Fail(error, "unknown option \"" + option + "\" (see --help)");
        }
        if (i + 1 >= args.size()) {
            return Fail(error, option + " needs a value");
        }
        const std::string& text = args[++i];
        if (option == "--config") {
            continue;  // applied above
        } else if (option == "--bind") {
            options.config.bindAddress = text;
        } else if (option == "--http-port") {
            if (!ParsePort(option, text, &options.config.httpPort, error)) {
                return false;
            }
        } else if (option == "--https-port") {
            if (!ParsePort(option, text, &options.config.httpsPort, error)) {
                return false;
            }
        } else if (option == "--cert") {
            options.config.certFile = text;
        } else if (option == "--key") {
            options.config.keyFile = text;
        } else if (option == "--user") {
            SimAccount account;
            if (!ParseAccount(text, &account, error)) {
                return false;
            }
            options.config.accounts.push_back(account);
        } else if (option == "--haulbay") {
            if (!ParseHaulbayState(text, &options.config.haulbayInstalled,
                                   &options.config.haulbayEnabled)) {
                return Fail(error, "--haulbay takes installed, disabled or missing");
            }
        } else if (option == "--fail") {
            FailureSwitch failure;
            if (!ParseFailureSwitch(text, &failure, error)) {
                return false;
            }
            options.config.failures.push_back(failure);
        } else if (option == "--delay-ms") {
            int delay = 0;
            if (!ParseInt(text, 0, INT32_MAX, &delay)) {
                return Fail(error, "--delay-ms needs a number of milliseconds");
            }
            options.config.replyDelay = std::chrono::milliseconds(delay);
        } else if (option == "--ports-file") {
            options.portsFile = text;
        }
    }
    *out = std::move(options);
    return true;
}

std::string UsageText() {
    return R"(Usage: nas-sim [options]

A simulated NAS on loopback: the web API acts of the session checks (login, logout,
app-info-installed, chk-app-accessible) over HTTP and HTTPS, with switchable failures.
Once listening it prints "http=PORT" and "https=PORT" and runs until SIGINT or SIGTERM.

Options:
  --bind ADDRESS         listen on ADDRESS (default 127.0.0.1); only loopback addresses
                         (127.0.0.0/8, ::1) are accepted
  --http-port N          HTTP port (default 0: a free port)
  --https-port N         HTTPS port (default 0: a free port)
  --no-https             no HTTPS listener (no "https=" line)
  --cert FILE --key FILE PEM certificate (server first, then any chain) and its private key;
                         without them a self-signed certificate for 127.0.0.1 and localhost
                         is made at start
  --user NAME:PASSWORD[:noright][:admin]
                         an account (repeatable). ":noright" takes away the right to Haulbay,
                         ":admin" puts it in the administrators group. Without any --user
                         there are no accounts and every login fails.
  --config FILE.json     settings from a JSON file, applied before the other options:
                         {"bind", "httpPort", "httpsPort" (-1: none), "cert", "key",
                          "accounts": [{"name", "password", "haulbayRight", "admin"}],
                          "haulbay", "failures": ["ACT=MODE[:CODE]"], "delayMs"}
  --haulbay STATE        installed (default), disabled or missing
  --fail ACT=MODE[:CODE] answer ACT (or every request, with ACT "*") with a failure
                         (repeatable). MODE: html404, html500, html-no-title, no-success,
                         session-expired, fail, fail:CODE, none
  --delay-ms N           hold every reply N milliseconds
  --ports-file FILE      also write the "http=" and "https=" lines to FILE (atomically)
  --log-requests         one line per request on stderr (login passwords are not shown)
  -h, --help             this text

Error codes: 5000 invalid session, 5001 unknown act, 5002 wrong method, 5100 login refused,
5300 application not installed, 5301 no right to the application.
)";
}

}  // namespace tandrel::sim
