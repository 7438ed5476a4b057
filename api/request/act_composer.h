#pragma once
// Turns one act of a request into the bytes that go on the wire.

#include <string>

#include "api/request/api_request.h"
#include "api/request/request_kind.h"

namespace tandrel {

struct ComposedAct {
    std::string url;   // 8-bit
    std::string body;  // 8-bit; POST acts only
    std::u16string bodyText;
};

ComposedAct ComposeAct(const ApiRequest& request, const ActInfo& act);

}  // namespace tandrel
