#pragma once
// The one-line description of a request that nas-sim --log-requests prints.

#include <string>

#include "sim/nas_simulator.h"

namespace tandrel::sim {

// "HTTP POST /path?query body=..." with non-printable bytes as \xNN. A login's body is never
// shown: only its account field and the body's length.
std::string DescribeRequest(const LoggedRequest& request);

}  // namespace tandrel::sim
