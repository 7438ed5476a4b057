#pragma once
// One HTTP(S) exchange with a NAS: URL, method, body out; reply bytes, result code and parsed
// JSON in. A fresh libcurl handle per exchange, nothing shared between transfers.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "api/families/reply_document.h"

namespace tandrel::reply {
class ReaderPool;
}

namespace tandrel {

class TransferCancel;

// How a NAS's HTTPS certificate is trusted. By default the system's authorities; a NAS that made
// its own certificate is reached either through a CA file the user names for it, whose
// authorities are trusted besides the system's, or by pinning that one NAS's public key
// ("sha256//BASE64", as shown to the user on first contact).
struct TlsTrust {
    std::string caFile;
    std::string pinnedPublicKey;
};

// Where the system's authorities are read from. Empty: libcurl's own defaults (on Debian the
// bundle /etc/ssl/certs/ca-certificates.crt and the folder /etc/ssl/certs). Named, the bundle
// and the hashed folder given replace those defaults (either may be empty); tests name an
// authority of their own so that no test depends on the machine's store.
struct AuthorityStore {
    std::string bundle;
    std::string folder;
    bool empty() const { return bundle.empty() && folder.empty(); }
};

struct TransferOptions {
    TlsTrust tls;
    AuthorityStore systemAuthorities;
    // A NAS that accepts the connection and then sends nothing for this long ends the transfer
    // as a time-out (result 28), so no caller waits forever.
    long stallSeconds = 120;
    // A NAS that keeps the transfer alive with a trickle of bytes ends it as a time-out too once
    // the whole exchange has taken this long (HttpTransfer::deadlinePassed once some of the
    // reply came; before that it counts as a stall). 0: no deadline.
    long deadlineSeconds = 0;
    // Replies larger than this end the transfer with a write error (23) instead of eating memory
    // (HttpTransfer::replyTooLarge); one announced larger is refused before its bytes come.
    size_t maxReplyBytes = size_t{64} << 20;
    // Fixed addresses for host names, libcurl's "host:port:address" entries (CURLOPT_RESOLVE):
    // tests and demos reach a Cloud ID host on loopback without asking the name service.
    std::vector<std::string> resolve;
    // Set when someone may give up on the exchange: cancelling ends it at once with
    // kCancelledResult, and nothing is tried again.
    std::shared_ptr<TransferCancel> cancel;
    // Set for downloads kept out of memory: the reply's bytes go here instead of replyBody;
    // answering false ends the transfer with a write error (23).
    std::function<bool(std::string_view bytes)> replySink;
    // Told as reply bytes arrive: bytes received so far and the announced length (0: unknown).
    std::function<void(long long received, long long expected)> progress;
    // Where the reply's reader comes from and goes back to (a session's); null: a reader of
    // the transfer's own.
    reply::ReaderPool* readers = nullptr;
};

// The certificate the NAS presented, kept when the TLS handshake saw one.
struct PeerCertificate {
    std::string sha256Fingerprint;  // "AB:CD:..." over the DER certificate
    std::string publicKeyPin;       // "sha256//BASE64" over the DER public key
    bool present() const { return !sha256Fingerprint.empty(); }
};

// Result codes that mean the NAS cannot be reached and are tried again.
bool IsUnreachableResult(int transferResult);

// Runs `attempt` until it gives a result other than an unreachable one, 4 attempts at most,
// back to back, and only while `mayRepeat` (when given) says nothing of the request can have
// reached the NAS; returns the last result.
int RetryWhileUnreachable(const std::function<int()>& attempt,
                          const std::function<bool()>& mayRepeat = {});

// True when the URL is longer than 6 characters and starts with exactly "https".
bool IsHttpsUrl(std::string_view url);

class HttpTransfer {
  public:
    static constexpr int kMaxAttempts = 4;
    // The result of an exchange ended by its TransferCancel (libcurl's "aborted by callback").
    static constexpr int kCancelledResult = 42;

    explicit HttpTransfer(bool httpsPreset = false, TransferOptions options = {});

    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Transfers; each returns and stores transferResult and parses the reply when it is 0.
    int Get();
    int PostForm(std::string_view body);
    // One multipart file part named `partName`, content read from `filePath`, announced with
    // `fileName`. An unreadable file gives 26 and sends nothing. Never repeated.
    int PostFile(const std::string& filePath, const std::string& partName,
                 const std::string& fileName);
    int GetWithRetry();
    int PostWithRetry(std::string_view body);

    // Parses replyBody as one JSON document (comments allowed, any root); sets replyParsed.
    // A transfer leaves this to its caller, which may find the reply needs no parsing.
    bool ParseReply();

    std::string url;
    std::string replyBody;
    int transferResult = 0;
    bool isHttps = false;
    reply::Document replyJson;
    bool replyParsed = false;
    long httpStatus = 0;  // the reply's status code; 0 when no reply came
    int attempts = 0;     // transfers performed by this object, for diagnostics and tests
    // The last transfer got as far as sending its request (some of it may have reached the NAS):
    // it must not be sent again.
    bool requestStarted = false;
    // Why the last transfer failed, where its result alone does not tell: the reply went past
    // maxReplyBytes (result 23), or the exchange took longer than its deadline (result 28).
    bool replyTooLarge = false;
    bool deadlinePassed = false;

    const PeerCertificate& peerCertificate() const { return peerCertificate_; }
    const TransferOptions& options() const { return options_; }

  private:
    enum class Method { Get, PostForm, PostFile };
    struct FilePart {
        std::string path, partName, fileName;
    };
    int Perform(Method method, std::string_view body, const FilePart* file);
    void ResetReply();

    TransferOptions options_;
    PeerCertificate peerCertificate_;
};

}  // namespace tandrel
