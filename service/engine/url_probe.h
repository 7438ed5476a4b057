#pragma once
// Whether a NAS's web service answers: a GET of its root, no cache, no redirects followed.

#include <atomic>
#include <chrono>
#include <string>

namespace tandrel::service {

struct ProbeOptions {
    std::chrono::milliseconds timeout{5000};
    bool useProxy = true;                      // the environment's proxy settings
    const std::atomic<bool>* abort = nullptr;  // set: give up at once (shutting down)
};

// True when the answer's status is 200 or 302, or when the service speaks TLS with a
// certificate no trusted authority issued (a NAS's own certificate: the service is there).
bool IsUrlReachable(const std::string& url, const ProbeOptions& options);

}  // namespace tandrel::service
