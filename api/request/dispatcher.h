#pragma once
// Carries out a request's act(s): compose, send, check the envelope, parse.

#include "api/request/api_request.h"

namespace tandrel {

// Runs on the caller's thread (synchronous requests) or as a posted request's worker. Only the
// login runs while the session is logged out; everything but the login while it is logged in.
// Sets `done` at the end, whatever the outcome.
void DispatchRequest(ApiRequest& request);

}  // namespace tandrel
