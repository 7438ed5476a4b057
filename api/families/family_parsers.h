#pragma once
// The reply parsers of the task, RSS, search, preference and folder acts.

#include "api/request/api_request.h"

namespace tandrel {

// After a successful act of a family kind.
void ParseFamilyReply(ApiRequest& request, const ActInfo& act);

// Before reading a reply: true when it repeats, byte for byte, the reply the same question last
// left in the records (only the task list keeps one), so there is nothing to read or merge.
bool ReplyAlreadyApplied(const ApiRequest& request);

// After a failed act of a family kind (stage counters and pending flags are reset here).
void FamilyActFailed(ApiRequest& request, const ActInfo& act);

}  // namespace tandrel
