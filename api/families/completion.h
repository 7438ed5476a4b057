#pragma once
// Telling the window that posted a request about its parsed reply: only while the window exists
// and its session is not closing.

#include "api/families/notifications.h"
#include "api/request/api_request.h"

namespace tandrel {

void PostCompletion(const ApiRequest& request, const ReplyNotice& notice);

// Waits until the window has handled the notice. Returns false when nothing was sent.
bool SendCompletion(const ApiRequest& request, const ReplyNotice& notice);

}  // namespace tandrel
