#pragma once
// Replies of the Haulbay acts.

#include <json/value.h>

#include "sim/router/sim_reply.h"

namespace tandrel::sim {

// {"success":true} to add members to.
Json::Value SuccessObject();
// Compact JSON; real numbers with six significant digits, as the NAS writes them.
SimReply SendJson(const Json::Value& value);

}  // namespace tandrel::sim
