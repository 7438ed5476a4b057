#pragma once
// Downloads for the updater, over the project's HTTP transfer: HTTPS with the chain and host
// name checked, no redirects, a stall time-out, a size limit, progress and Stop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tandrel {
class TransferCancel;
}

namespace tandrel::updater {

enum class DownloadResult { kOk, kFailed, kCancelled };

struct DownloadRequest {
    std::string url;
    std::string caFile;  // authorities to trust besides the system's; empty: none
    std::int64_t maxBytes = 1 << 20;
    long stallSeconds = 60;
    std::shared_ptr<TransferCancel> cancel;  // null: cannot be stopped
    // Bytes received and the announced length (0: unknown); called on the downloading thread.
    std::function<void(long long received, long long expected)> progress;
};

// The reply of a 200 answer into `body`.
DownloadResult DownloadToMemory(const DownloadRequest& request, std::string* body,
                                std::string* error = nullptr);

// The reply of a 200 answer into a new file at `path` (mode 0600); nothing is left at `path`
// when the download fails.
DownloadResult DownloadToFile(const DownloadRequest& request, const std::string& path,
                              std::string* error = nullptr);

}  // namespace tandrel::updater
