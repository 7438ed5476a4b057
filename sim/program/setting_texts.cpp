/*
 * Parses accounts, failure switches, application states and bounded integers from short texts. No
 * parser touches its outputs before the whole text is accepted, so a refused text leaves the
 * caller's target as it was. ParseFailureSwitch chooses between two name tables, depending on
 * whether a number follows the mode, and reads that number with ParseInt. ParseInt and
 * ParseHaulbayState only return false on bad input; the other two also put a message in `error`.
 */
#include "sim/program/setting_texts.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <string_view>

namespace tandrel::sim {
namespace {

// Lets a parser set its message and return false in one statement. `error` is written without a
// check, so it must not be null.
bool Fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// Modes that can stand without a number. FailMode::FailWithCode has no entry: only a number after
// "fail" selects it, in ParseFailureSwitch.
const std::map<std::string, FailMode>& FailModeNames() {
    static const std::map<std::string, FailMode> names = {
        {"none", FailMode::None},
        {"html404", FailMode::Html404},
        {"html500", FailMode::Html500},
        {"html-no-title", FailMode::HtmlNoTitle},
        {"no-success", FailMode::NoSuccessMember},
        {"session-expired", FailMode::SessionExpired},
        {"fail", FailMode::Fail},
        {"empty-success", FailMode::EmptySuccess},
        {"silent", FailMode::Silent},
        {"many-values", FailMode::ManyValues},
        {"many-values-comment", FailMode::ManyValuesTolerant},
        {"long-names", FailMode::LongNames},
        {"oversize", FailMode::Oversize},
        {"drip", FailMode::Drip},
        {"malformed", FailMode::Malformed},
        {"huge-number", FailMode::HugeNumber},
        {"redirect", FailMode::Redirect},
    };
    return names;
}

// The hostile replies whose size (bytes) or pace (milliseconds) a number sets.
const std::map<std::string, FailMode>& SizedModes() {
    // One map for all calls, so the iterator from one SizedModes().find() can be compared with the
    // end() of a later call.
    static const std::map<std::string, FailMode> names = {
        {"many-values", FailMode::ManyValues},
        {"many-values-comment", FailMode::ManyValuesTolerant},
        {"long-names", FailMode::LongNames},
        {"oversize", FailMode::Oversize},
        {"drip", FailMode::Drip},
    };
    return names;
}

}  // namespace

bool ParseInt(const std::string& text, int low, int high, int* out) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [next, code] = std::from_chars(text.data(), end, value);
    // "12x" stops at 'x' with `next` short of `end`, " 5" and "+5" fail at once, and a number too
    // large for int sets `code`.
    if (text.empty() || code != std::errc() || next != end || value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

bool ParseAccount(const std::string& text, SimAccount* out, std::string* error) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        return Fail(error, "--user needs NAME:PASSWORD[:noright][:admin], not \"" + text + "\"");
    }
    SimAccount account;
    account.name = text.substr(0, colon);
    std::string rest = text.substr(colon + 1);
    const auto takeFlag = [&rest](std::string_view flag) {
        if (rest.size() < flag.size() ||
            rest.compare(rest.size() - flag.size(), flag.size(), flag) != 0) {
            return false;
        }
        rest.resize(rest.size() - flag.size());
        return true;
    };
    // "bob:a:b:admin:noright" loses ":noright", then ":admin", and a second pass finds nothing,
    // leaving the password "a:b". Repeating the passes lets the flags stand in either order.
    // "bob:admin" keeps "admin" as its password, because a flag needs a colon of its own.
    for (bool taken = true; taken;) {
        taken = false;
        if (takeFlag(":noright")) {
            account.haulbayRight = false;
            taken = true;
        }
        if (takeFlag(":admin")) {
            account.admin = true;
            taken = true;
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
    // The empty act is how FailureSwitches files a switch for every request.
    if (failure.act == "*") {
        failure.act.clear();
    }
    std::string mode = text.substr(equals + 1);
    const size_t colon = mode.find(':');
    if (colon != std::string::npos) {
        const std::string number = mode.substr(colon + 1);
        mode.resize(colon);
        if (mode == "fail") {
            if (!ParseInt(number, INT32_MIN, INT32_MAX, &failure.errorCode)) {
                return Fail(error, "fail:NUMBER needs an error code, in \"" + text + "\"");
            }
            failure.mode = FailMode::FailWithCode;
        } else if (const auto sized = SizedModes().find(mode); sized != SizedModes().end()) {
            // The number travels in errorCode as a size or pace. 0 is refused because the reply
            // builders take it as a request for their default.
            if (!ParseInt(number, 1, INT32_MAX, &failure.errorCode)) {
                return Fail(error, mode + ":NUMBER needs a positive number, in \"" + text + "\"");
            }
            failure.mode = sized->second;
        } else {
            return Fail(
                error,
                "only fail, many-values, many-values-comment, long-names, oversize and drip "
                "take a number, in \"" +
                    text + "\"");
        }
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

}  // namespace tandrel::sim
