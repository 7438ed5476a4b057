#pragma once
// The state of a session's link to its NAS, and the NAS error codes the client interprets.

namespace tandrel {

enum class ConnectionStatus : int {
    Connected = 0,
    Connecting = 1,
    Unreachable = 2,
    LoginRefused = 3,
    AppMissing = 5,  // Haulbay missing or disabled
    NoRight = 6,     // the account may not use Haulbay
    SessionLost = 7,
    // A NAS whose certificate did not verify, or no longer matches the key the user trusted;
    // kept apart from a refused login so the windows can offer to trust the certificate.
    CertificateUntrusted = 8,
    CertificateChanged = 9,
    // This machine's store of trusted authorities could not be read: nothing is known about
    // the NAS, so neither "unreachable" nor a refused certificate would be true.
    CertificateStoreUnreadable = 10,
    // The NAS answered, but with nothing the client can use; the status names what came. Each
    // drops the login locally like a lost session, so polling stops until the user reconnects
    // and the message shows once, not on every poll.
    ReplyUnreadable = 11,  // no JSON: cut off, a number beyond any range, ...
    ReplyTooLarge = 12,    // above the reply cap, or costlier to read than reply::ReadLimits allow
    ErrorPage = 13,        // a web page (an error status, a redirect) instead of a reply
    TooSlow = 14,          // bytes kept coming, but the exchange passed its deadline
};

enum class ApiError : int {
    SessionInvalid = 5000,
    TorrentAlreadyListed = 5019,
    VolumeFull = 5605,
};

// String id of the message shown for a status; 0 for statuses without one.
int ConnectionMessageId(ConnectionStatus status);

}  // namespace tandrel
