#pragma once
// What the NAS sends back, and the reply shapes its scripts use.

#include <json/value.h>

#include <string>

#include "sim/nas_simulator.h"

namespace tandrel::sim {

struct SimReply {
    int status = 200;
    std::string contentType;
    std::string body;
};

// Compact JSON, HTTP 200 (the client reads the envelope, not the status).
SimReply JsonReply(const Json::Value& value);
SimReply SuccessReply();               // {"success":true}
SimReply FailureReply();               // {"success":false}
SimReply FailureReply(int errorCode);  // {"success":false,"error_code":N}
// An HTML error page whose <title> is the status and its reason, e.g. "404 Not Found".
SimReply HtmlStatusPage(int status);
// What a switched act answers; mode None gives an empty reply with status 0.
SimReply ReplyForFailureMode(FailMode mode, int errorCode);

}  // namespace tandrel::sim
