#pragma once
// After a successful act, hands the reply to the parser of the act's family.

#include "api/request/api_request.h"
#include "api/request/request_kind.h"

namespace tandrel {

void ParseActReply(ApiRequest& request, const ActInfo& act);

}  // namespace tandrel
