#include "api/transport/http_transfer.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "api/families/reply_reader_pool.h"
#include "api/transport/http_library.h"
#include "api/transport/tls_context.h"
#include "api/transport/transfer_cancel.h"

namespace tandrel {
namespace {

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct WriteTarget {
    CURL* handle;
    reply::ReaderPool* readers;
    std::string* body;
    size_t limit;
    const std::function<bool(std::string_view)>* sink;
    size_t written = 0;
    bool overLimit = false;
};

long long AnnouncedLength(CURL* handle) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return length;
}

// A reply of announced length is read into one buffer of its size (with the reader's padding):
// a 2 MB task list grown by doubling would be copied a dozen times and end in a 4 MB block.
void ReserveAnnounced(const WriteTarget& target, long long length) {
    if (length <= 0 || static_cast<unsigned long long>(length) > target.limit) return;
    const size_t bytes = static_cast<size_t>(length) + reply::kReadPadding;
    if (target.readers) {
        *target.body = target.readers->TakeBuffer(bytes);
    } else {
        target.body->reserve(bytes);
    }
}

// Refusing a write makes curl end the transfer with result 23.
size_t AppendReply(char* data, size_t size, size_t count, void* user) {
    auto* target = static_cast<WriteTarget*>(user);
    const size_t n = size * count;
    if (target->written == 0) {
        // A reply announced above the limit is refused before its bytes are taken.
        const long long announced = AnnouncedLength(target->handle);
        if (announced > 0 && static_cast<unsigned long long>(announced) > target->limit) {
            target->overLimit = true;
            return 0;
        }
        if (!*target->sink) ReserveAnnounced(*target, announced);
    }
    if (target->written + n > target->limit) {
        target->overLimit = true;
        return 0;
    }
    target->written += n;
    if (*target->sink) return (*target->sink)(std::string_view(data, n)) ? n : 0;
    target->body->append(data, n);
    return n;
}

// Ends a transfer during which nothing moved, in either direction, for the stall time. The
// library's own low-speed check averages over several seconds, so a few bytes sent at the start
// would hide a NAS that then never answers.
struct StallWatch {
    using Clock = std::chrono::steady_clock;

    // The clock starts here, before connecting, so a connection attempt that moves no bytes counts
    // against the same limit.
    StallWatch(Clock::duration stallLimit,
               const std::function<void(long long, long long)>* progressReport)
        : limit(stallLimit), lastMove(Clock::now()), report(progressReport) {}

    // A nonzero return makes curl abort. With a limit of 120 s and the last byte at 10 s, a call
    // at 129 s lets the transfer go on and one at 130 s ends it. Sent bytes restart the clock as
    // received ones do, but only received ones are reported.
    static int OnProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t,
                          curl_off_t sent) {
        auto* watch = static_cast<StallWatch*>(user);
        const Clock::time_point now = Clock::now();
        if (received != watch->received || sent != watch->sent) {
            if (*watch->report && received != watch->received) (*watch->report)(received, expected);
            watch->received = received;
            watch->sent = sent;
            watch->lastMove = now;
            return 0;
        }
        if (now - watch->lastMove < watch->limit) return 0;
        // Curl's result for this abort is the same as for a cancelled transfer; the flag lets
        // Perform tell them apart.
        watch->stalled = true;
        return 1;
    }

    Clock::duration limit;
    Clock::time_point lastMove;
    curl_off_t received = 0;
    curl_off_t sent = 0;
    bool stalled = false;
    const std::function<void(long long, long long)>* report;
};

// PerformCancellable returns the class's constant while Perform compares with curl's own code, so
// the two must be the same number.
static_assert(HttpTransfer::kCancelledResult == CURLE_ABORTED_BY_CALLBACK);

struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// curl_easy_perform's own loop, with a wake-up the cancelling thread can pull.
int PerformCancellable(CURL* h, TransferCancel& cancel) {
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi) return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi.get(), h) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
    // Stays the result if Attach refuses, in which case the transfer is never driven.
    int result = HttpTransfer::kCancelledResult;
    if (cancel.Attach(multi.get())) {
        for (;;) {
            int running = 0;
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
                result = CURLE_OUT_OF_MEMORY;
                break;
            }
            // Checked before the cancel flag, so a transfer that finished in this pass keeps its
            // real result even if a cancel arrived meanwhile. CURLE_RECV_ERROR remains only if
            // curl reports no finished transfer.
            if (running == 0) {
                int left = 0;
                result = CURLE_RECV_ERROR;
                while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
                    if (message->msg == CURLMSG_DONE) result = message->data.result;
                }
                break;
            }
            if (cancel.cancelled()) {
                result = HttpTransfer::kCancelledResult;
                break;
            }
            // Returns early on socket activity or a wake-up; the cap of 1000 ms makes the loop
            // look at the cancel flag again at least about once a second.
            if (curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) {
                result = CURLE_OUT_OF_MEMORY;
                break;
            }
        }
        // Must precede the end of this function, where the multi handle is freed: a cancelling
        // thread must not wake a handle that is gone.
        cancel.Detach();
    }
    curl_multi_remove_handle(multi.get(), h);
    return result;
}

// Whether the transfer got past connecting and began to send its request. libcurl stamps the
// pre-transfer time just before it sends; the issued request size counts what went out.
bool RequestStarted(CURL* h) {
    // Both start at zero, so a query that fails reads as "not started".
    curl_off_t preTransfer = 0;
    long requestBytes = 0;
    curl_easy_getinfo(h, CURLINFO_PRETRANSFER_TIME_T, &preTransfer);
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestBytes);
    return preTransfer > 0 || requestBytes > 0;
}

bool FileReadable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

// CURLE_OPERATION_TIMEDOUT includes stalls, because Perform turns a stalled transfer into that
// code.
bool IsUnreachableResult(int r) {
    return r == CURLE_COULDNT_RESOLVE_PROXY || r == CURLE_COULDNT_RESOLVE_HOST ||
           r == CURLE_COULDNT_CONNECT || r == CURLE_OPERATION_TIMEDOUT;
}

int RetryWhileUnreachable(const std::function<int()>& attempt,
                          const std::function<bool()>& mayRepeat) {
    int result = attempt();
    // The first attempt counts towards kMaxAttempts: a limit of 3 means at most two repeats.
    // mayRepeat is asked only after an unreachable result, and an empty one never objects.
    for (int n = 1; n < HttpTransfer::kMaxAttempts && IsUnreachableResult(result) &&
                    (!mayRepeat || mayRepeat());
         ++n) {
        result = attempt();
    }
    return result;
}

bool IsHttpsUrl(std::string_view url) {
    return url.size() > 6 && url.substr(0, 5) == "https";
}

HttpTransfer::HttpTransfer(bool httpsPreset, TransferOptions options)
    : isHttps(httpsPreset), options_(std::move(options)) {}

// Hands the reader and the body buffer back for reuse, so the pool must outlive the transfer. A
// reader without capacity never allocated anything and is not worth returning.
HttpTransfer::~HttpTransfer() {
    if (!options_.readers) return;
    if (replyJson.capacity() > 0) options_.readers->Give(std::move(replyJson));
    options_.readers->GiveBuffer(std::move(replyBody));
}

void HttpTransfer::ResetReply() {
    replyBody.clear();
    replyJson.Clear();
    replyParsed = false;
    httpStatus = 0;
}

int HttpTransfer::Get() {
    return Perform(Method::Get, {}, nullptr);
}

int HttpTransfer::PostForm(std::string_view body) {
    return Perform(Method::PostForm, body, nullptr);
}

int HttpTransfer::PostFile(const std::string& filePath, const std::string& partName,
                           const std::string& fileName) {
    // Perform takes a pointer to this local, which works because it returns only after the
    // transfer has ended.
    FilePart part{filePath, partName, fileName};
    return Perform(Method::PostFile, {}, &part);
}

int HttpTransfer::GetWithRetry() {
    // A refused connection leaves requestStarted false and is tried again. A NAS that took the
    // request and then went silent is not asked twice, since it may already have acted on it.
    return RetryWhileUnreachable([this] { return Get(); }, [this] { return !requestStarted; });
}

int HttpTransfer::PostWithRetry(std::string_view body) {
    // The view is captured, not the text, so the caller's body must stay valid through all
    // attempts.
    return RetryWhileUnreachable([this, body] { return PostForm(body); },
                                 [this] { return !requestStarted; });
}

int HttpTransfer::Perform(Method method, std::string_view body, const FilePart* file) {
    EnsureHttpLibrary();
    ResetReply();
    peerCertificate_ = PeerCertificate{};
    requestStarted = false;
    replyTooLarge = false;
    deadlinePassed = false;
    if (options_.cancel && options_.cancel->cancelled()) {
        transferResult = kCancelledResult;
        return transferResult;
    }
    ++attempts;

    if (method == Method::PostFile && !FileReadable(file->path)) {
        transferResult = CURLE_READ_ERROR;
        return transferResult;
    }
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        transferResult = CURLE_FAILED_INIT;
        return transferResult;
    }
    CURL* h = handle.get();
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    if (method == Method::PostFile) {
        mime.reset(curl_mime_init(h));
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, file->partName.c_str());
        curl_mime_filedata(part, file->path.c_str());
        curl_mime_filename(part, file->fileName.c_str());
    }

    const std::string bodyCopy(body);  // must outlive the transfer
    WriteTarget target{h, options_.readers, &replyBody, options_.maxReplyBytes,
                       &options_.replySink};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_POST, method == Method::Get ? 0L : 1L);
    if (method == Method::PostForm) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(bodyCopy.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, bodyCopy.c_str());
    } else if (method == Method::PostFile) {
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &target);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    // Worker threads: no signals from the resolver.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    StallWatch stall{std::chrono::seconds(options_.stallSeconds), &options_.progress};
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &StallWatch::OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &stall);
    if (options_.deadlineSeconds > 0) {
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options_.deadlineSeconds * 1000L);
    }
    curl_slist* resolveList = nullptr;
    for (const std::string& entry : options_.resolve) {
        curl_slist* grown = curl_slist_append(resolveList, entry.c_str());
        if (!grown) break;
        resolveList = grown;
    }
    std::unique_ptr<curl_slist, SlistDeleter> resolve(resolveList);  // must outlive the transfer
    if (resolve) curl_easy_setopt(h, CURLOPT_RESOLVE, resolve.get());

    TlsContextSetup tlsSetup{{}, &peerCertificate_};  // must outlive the transfer
    isHttps = IsHttpsUrl(url);
    if (isHttps) {
        const TlsTrust& tls = options_.tls;
        if (!tls.pinnedPublicKey.empty()) {
            // The user trusted this NAS's own key: the key decides, not the authority chain
            // (libcurl checks the pin whatever the verification setting).
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
            curl_easy_setopt(h, CURLOPT_PINNEDPUBLICKEY, tls.pinnedPublicKey.c_str());
        } else {
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
            // The NAS's CA file adds to the system's authorities; CURLOPT_CAINFO would replace
            // them.
            tlsSetup.addedAuthorities = tls.caFile;
        }
        InstallTlsContext(h, options_.systemAuthorities, &tlsSetup);
    }

    transferResult =
        options_.cancel ? PerformCancellable(h, *options_.cancel) : curl_easy_perform(h);
    requestStarted = RequestStarted(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &httpStatus);
    const bool cancelled = options_.cancel && options_.cancel->cancelled();
    if (transferResult == CURLE_ABORTED_BY_CALLBACK && stall.stalled && !cancelled) {
        transferResult = CURLE_OPERATION_TIMEDOUT;
    }
    // Told apart from a stall. Once reply bytes came, the library's connection time-out is out
    // of play, so only the deadline remains; a NAS that sent no byte of its reply was silent,
    // whichever limit came first: that is a stall.
    deadlinePassed = transferResult == CURLE_OPERATION_TIMEDOUT && !stall.stalled &&
                     stall.received > 0 && options_.deadlineSeconds > 0;
    replyTooLarge = transferResult == CURLE_WRITE_ERROR && target.overLimit;
    handle.reset();
    mime.reset();
    resolve.reset();
    return transferResult;
}

bool HttpTransfer::ParseReply() {
    // Room for the reader's padding lets it read the body in place.
    replyBody.reserve(replyBody.size() + reply::kReadPadding);
    // A reader that already has capacity from an earlier parse is reused; the pool is asked only
    // when there is none, with the body size to choose by.
    if (options_.readers && replyJson.capacity() == 0)
        replyJson = options_.readers->Take(replyBody.size());
    replyParsed = replyJson.Parse(replyBody);
    return replyParsed;
}

}  // namespace tandrel
