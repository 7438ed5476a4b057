#pragma once
// The URL of one act: scheme, host, port, script, act, session id, then the act's query.

#include <string>

#include "api/request/request_kind.h"

namespace tandrel {

struct UrlParts {
    std::u16string host;
    std::u16string port;
    bool https = false;
    std::u16string sessionId;  // ignored for the login act
};

// Without the 8-bit conversion: "http[s]://host:port/path?act=NAME[&sid=SID][&query]".
std::u16string BuildApiUrl(const UrlParts& parts, CgiScript script, const char* act,
                           const std::u16string& query);

}  // namespace tandrel
