/*
 * Guards the multi handle with a mutex, so a wake-up cannot reach one already detached.
 */
#include "api/transport/transfer_cancel.h"

#include <curl/curl.h>

namespace tandrel {

void TransferCancel::Cancel() {
    // Set before locking: an Attach too late for the wake-up sees the flag and refuses.
    cancelled_.store(true);
    std::lock_guard lock(mutex_);
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

bool TransferCancel::Attach(void* multiHandle) {
    std::lock_guard lock(mutex_);
    if (cancelled_.load()) return false;
    multi_ = multiHandle;
    return true;
}

void TransferCancel::Detach() {
    std::lock_guard lock(mutex_);
    multi_ = nullptr;
}

}  // namespace tandrel
