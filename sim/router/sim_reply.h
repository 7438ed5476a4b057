#pragma once
// What the NAS sends back, and the reply shapes its scripts use.

#include <json/value.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sim/nas_simulator.h"

namespace tandrel::sim {

// Takes bytes of a body being sent; false when the peer is gone.
using BodyWriter = std::function<bool(const char* data, std::size_t size)>;

struct SimReply {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers = {};  // a redirect's Location
    // Set: the body is made while it is sent (too large to hold, or sent slowly) instead of
    // `body`: `streamLength` bytes, announced, written from an offset on by `stream` (as many as
    // it likes per call); false from `stream` ends the reply.
    std::size_t streamLength = 0;
    std::function<bool(std::size_t offset, const BodyWriter& write)> stream = {};
};

// Compact JSON, HTTP 200 (the client reads the envelope, not the status).
SimReply JsonReply(const Json::Value& value);
SimReply SuccessReply();               // {"success":true}
SimReply FailureReply();               // {"success":false}
SimReply FailureReply(int errorCode);  // {"success":false,"error_code":N}
// An HTML error page whose <title> is the status and its reason, e.g. "404 Not Found".
SimReply HtmlStatusPage(int status);
// Waits the given time; false when the simulator stops meanwhile.
using ReplyPause = std::function<bool(std::chrono::milliseconds)>;

// What a switched act answers; mode None gives an empty reply with status 0. `pause` paces a
// dripping reply.
SimReply ReplyForFailureMode(FailMode mode, int errorCode, const ReplyPause& pause = {});

}  // namespace tandrel::sim
