#pragma once
// Telling the window that posted a request about its parsed reply: only while the window exists
// and its session is not closing.

#include <cstdint>

#include "api/request/api_request.h"

namespace tandrel {

void PostCompletion(const ApiRequest& request, unsigned message, std::intptr_t wParam,
                    std::intptr_t lParam);

// Waits until the window has handled the message. Returns false when nothing was sent.
bool SendCompletion(const ApiRequest& request, unsigned message, std::intptr_t wParam,
                    std::intptr_t lParam);

}  // namespace tandrel
