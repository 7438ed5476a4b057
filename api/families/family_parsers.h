#pragma once
// The reply parsers of the task, RSS, search, preference and folder acts.

#include "api/request/api_request.h"

namespace tandrel {

// After a successful act of a family kind.
void ParseFamilyReply(ApiRequest& request, const ActInfo& act);

// After a failed act of a family kind (stage counters and pending flags are reset here).
void FamilyActFailed(ApiRequest& request, const ActInfo& act);

}  // namespace tandrel
