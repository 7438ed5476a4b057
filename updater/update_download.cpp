/*
 * Carries out one download per call and sorts its end into done, failed or cancelled. Fetch sets
 * up and runs the transfer with a sink for the received bytes; the two public functions differ in
 * that sink, one appending to a string and the other writing to a file. Both drop what they have
 * gathered unless the result is kOk.
 */
#include "updater/update_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "api/transport/http_transfer.h"
#include "api/transport/transfer_cancel.h"

namespace tandrel::updater {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

DownloadResult Fetch(const DownloadRequest& request, std::function<bool(std::string_view)> sink,
                     std::string* error) {
    TransferOptions options;
    options.tls.caFile = request.caFile;
    options.stallSeconds = request.stallSeconds;
    options.maxReplyBytes = static_cast<size_t>(request.maxBytes);
    options.cancel = request.cancel;
    options.replySink = std::move(sink);
    options.progress = request.progress;
    HttpTransfer transfer(false, std::move(options));
    transfer.url = request.url;
    const int result = transfer.Get();
    // Tested before the result, so a stop is reported as kCancelled and not as a failed transfer;
    // this path leaves `error` alone.
    if (request.cancel && request.cancel->cancelled()) return DownloadResult::kCancelled;
    if (result != 0) {
        SetError(error, "transfer failed with result " + std::to_string(result));
        return DownloadResult::kFailed;
    }
    if (transfer.httpStatus != 200) {
        SetError(error, "the server answered " + std::to_string(transfer.httpStatus));
        return DownloadResult::kFailed;
    }
    return DownloadResult::kOk;
}

}  // namespace

DownloadResult DownloadToMemory(const DownloadRequest& request, std::string* body,
                                std::string* error) {
    body->clear();
    DownloadResult result = Fetch(
        request,
        [body](std::string_view bytes) {
            body->append(bytes);
            return true;
        },
        error);
    if (result != DownloadResult::kOk) body->clear();
    return result;
}

DownloadResult DownloadToFile(const DownloadRequest& request, const std::string& path,
                              std::string* error) {
    // A new file each time: an old one, or a link planted in its place, is removed first.
    unlink(path.c_str());
    // O_EXCL makes the open fail if something has appeared at `path` since the unlink, so the file
    // is a new one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        SetError(error, path + ": " + std::strerror(errno));
        return DownloadResult::kFailed;
    }
    DownloadResult result = Fetch(
        request,
        [fd](std::string_view bytes) {
            while (!bytes.empty()) {
                // write may take fewer bytes than asked: of 1000 it may take 600, and the loop
                // goes on with the other 400.
                const ssize_t n = write(fd, bytes.data(), bytes.size());
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) return false;
                bytes.remove_prefix(static_cast<size_t>(n));
            }
            return true;
        },
        error);
    // close can report a write error that came late. It runs whatever the result, but replaces
    // only kOk, so an earlier error's text stays.
    if (close(fd) != 0 && result == DownloadResult::kOk) {
        SetError(error, path + ": " + std::strerror(errno));
        result = DownloadResult::kFailed;
    }
    if (result != DownloadResult::kOk) unlink(path.c_str());
    return result;
}

}  // namespace tandrel::updater
