#include "api/request/reply_check.h"

#include <curl/curl.h>

#include "api/families/family_parsers.h"
#include "api/families/reply_document.h"
#include "api/families/reply_read.h"
#include "api/session/nas_session.h"
#include "core/strings/string_table.h"

namespace tandrel {
namespace {

// For outcomes where the login is given up along with the status. AppMissing and LoginRefused are
// set through SetStatus alone, without the local logout.
void LoseConnection(NasSession& session, ConnectionStatus status) {
    session.SetStatus(status);
    session.LogOutLocally();
}

// A reply that is no JSON and came with a status other than success (an error, a redirect), or
// that is a page of markup.
bool IsWebPage(const HttpTransfer& transfer) {
    if (transfer.httpStatus != 0 && (transfer.httpStatus < 200 || transfer.httpStatus > 299)) {
        return true;
    }
    const size_t first = transfer.replyBody.find_first_not_of(" \t\r\n");
    return first != std::string::npos && transfer.replyBody[first] == '<';
}

bool CheckEnvelope(ApiRequest& request) {
    NasSession& session = *request.session;
    HttpTransfer& transfer = *request.transfer;
    if (!transfer.replyParsed && ReplyAlreadyApplied(request)) {
        // Only a successful reply is ever applied.
        request.replyRepeated = true;
        request.success = true;
        return true;
    }
    if (!transfer.replyParsed) transfer.ParseReply();
    if (transfer.replyParsed) {
        // A reply without "success" is a failure with error code 0.
        request.success =
            reply::Bool(reply::Get(transfer.replyJson.root(), "success")).value_or(false);
        if (!request.success) {
            request.errorCode = static_cast<int>(
                reply::Int(reply::Get(transfer.replyJson.root(), "error_code")).value_or(0));
            MapFailure(request);
        }
        return request.success;
    }
    if (ReadHtmlStatus(transfer.replyBody) == 404) {
        session.SetStatus(ConnectionStatus::AppMissing);
    } else if (IsWebPage(transfer)) {
        LoseConnection(session, ConnectionStatus::ErrorPage);
    } else if (transfer.replyJson.refusal() == reply::Document::Refusal::TooCostly) {
        LoseConnection(session, ConnectionStatus::ReplyTooLarge);
    } else {
        LoseConnection(session, ConnectionStatus::ReplyUnreadable);
    }
    return false;
}

}  // namespace

bool CheckReply(ApiRequest& request) {
    NasSession& session = *request.session;
    // Given up by the user: it says nothing about the NAS, and nothing is shown for it.
    if (request.cancelled()) return false;
    switch (request.transferResult) {
        case CURLE_OK:
            return CheckEnvelope(request);
        case CURLE_OPERATION_TIMEDOUT:
            LoseConnection(session, request.transfer->deadlinePassed
                                        ? ConnectionStatus::TooSlow
                                        : ConnectionStatus::Unreachable);
            return false;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_HTTP_RETURNED_ERROR:
        case CURLE_SEND_ERROR:
            LoseConnection(session, ConnectionStatus::Unreachable);
            return false;
        case CURLE_WRITE_ERROR:
            if (!request.transfer->replyTooLarge) {
                MapFailure(request);
                return false;
            }
            LoseConnection(session, ConnectionStatus::ReplyTooLarge);
            return false;
        case CURLE_READ_ERROR:
            request.failureMessage = failure::kUploadFileUnreadable;
            return false;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
            session.RecordRefusedCertificate(request.transfer->peerCertificate());
            LoseConnection(session, ConnectionStatus::CertificateUntrusted);
            return false;
        case CURLE_SSL_CACERT_BADFILE:
            LoseConnection(session, ConnectionStatus::CertificateStoreUnreadable);
            return false;
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            session.RecordRefusedCertificate(request.transfer->peerCertificate());
            LoseConnection(session, ConnectionStatus::CertificateChanged);
            return false;
        default:
            MapFailure(request);
            return false;
    }
}

void MapFailure(ApiRequest& request) {
    NasSession& session = *request.session;
    // These statuses are set first because SessionInvalid below overrides them: a Login failing
    // with that code ends as SessionLost, and this call sets no failure code.
    if (request.kind == RequestKind::Login) session.SetStatus(ConnectionStatus::LoginRefused);
    if (request.kind == RequestKind::AppInfoInstalled) {
        session.SetStatus(ConnectionStatus::AppMissing);
    }
    if (request.errorCode == static_cast<int>(ApiError::SessionInvalid)) {
        LoseConnection(session, ConnectionStatus::SessionLost);
        return;
    }
    using K = RequestKind;
    // Kinds without a case, such as TorrentList or RssFilterEdit, leave failureMessage as it was.
    switch (request.kind) {
        case K::SetPref:
        case K::SchedulerSet:
        case K::RssFeedEdit:
            request.failureMessage = failure::kApplySettings;
            break;
        case K::TorrentStop:
            request.failureMessage = failure::kTorrentStop;
            break;
        case K::TorrentStart:
            request.failureMessage = failure::kTorrentStart;
            break;
        case K::TorrentSet:
            request.failureMessage = failure::kTorrentSet;
            break;
        case K::SearchRequest:
            request.failureMessage = failure::kSearchRequest;
            break;
        case K::SearchDelete:
            request.failureMessage = failure::kSearchDelete;
            break;
        case K::TorrentUpload:
            request.failureMessage = failure::kTorrentUpload;
            break;
        case K::TorrentAdd:
            // Only this kind picks its message by errorCode: VolumeFull gives kVolumeFull (3),
            // which becomes string 311, while a code matching neither test gives kTorrentAdd (1)
            // and string 252.
            request.failureMessage =
                request.errorCode == static_cast<int>(ApiError::TorrentAlreadyListed)
                    ? failure::kTorrentAlreadyListed
                : request.errorCode == static_cast<int>(ApiError::VolumeFull)
                    ? failure::kVolumeFull
                    : failure::kTorrentAdd;
            break;
        case K::TorrentAddUrl:
            request.failureMessage = failure::kTorrentAddUrl;
            break;
        case K::TorrentRemove:
            request.failureMessage = failure::kTorrentRemove;
            break;
        case K::RssFeedAdd:
            request.failureMessage = failure::kRssFeedAdd;
            break;
        case K::RssFeedDelete:
            request.failureMessage = failure::kRssFeedDelete;
            break;
        case K::RssItemList:
            request.failureMessage = failure::kRssItemList;
            break;
        case K::RssFilterList:
            request.failureMessage = failure::kRssFilterList;
            break;
        case K::RssFilterDelete:
            request.failureMessage = failure::kRssFilterDelete;
            break;
        case K::RssFilterAdd:
            request.failureMessage = failure::kRssFilterAdd;
            break;
        case K::DownloadAdd:
            request.failureMessage = failure::kDownloadAdd;
            break;
        case K::DownloadStop:
            request.failureMessage = failure::kDownloadStop;
            break;
        case K::DownloadStart:
            request.failureMessage = failure::kDownloadStart;
            break;
        case K::DownloadDelete:
            request.failureMessage = failure::kDownloadDelete;
            break;
        default:
            break;
    }
}

std::optional<int> ReadHtmlStatus(std::string_view body) {
    // Read in the bytes: the decoder never merges an ASCII byte into another character, and a
    // page of 64 MiB must not be widened to twice its size to find its title.
    const size_t tag = body.find("<title>");
    if (tag == std::string_view::npos) return std::nullopt;
    const size_t start = tag + 7;
    // The word ends at a space; also at the closing tag, so "<title>404</title>" still reads 404.
    size_t end = body.find_first_of(" <", start);
    if (end == std::string_view::npos) end = body.size();
    if (end == start || end - start > 9) return std::nullopt;
    int value = 0;
    for (size_t i = start; i < end; ++i) {
        if (body[i] < '0' || body[i] > '9') return std::nullopt;
        value = value * 10 + (body[i] - '0');
    }
    return value;
}

// The ids do not follow the order of the codes, so a new failure code needs its own case; without
// one it falls to 0 and shows nothing.
int FailureMessageId(int failureMessage) {
    switch (failureMessage) {
        case failure::kTorrentAdd:
            return 252;
        case failure::kTorrentAlreadyListed:
            return 251;
        case failure::kVolumeFull:
            return 311;
        case failure::kTorrentAddUrl:
            return 282;
        case failure::kTorrentRemove:
            return 266;
        case failure::kTorrentStart:
            return 267;
        case failure::kSearchRequest:
            return 269;
        case failure::kSearchDelete:
            return 270;
        case failure::kRssFeedAdd:
            return 271;
        case failure::kRssFeedDelete:
            return 272;
        case failure::kRssItemList:
            return 273;
        case failure::kRssFilterAdd:
            return 274;
        case failure::kRssFilterDelete:
            return 275;
        case failure::kDownloadAdd:
            return 276;
        case failure::kDownloadDelete:
            return 277;
        case failure::kDownloadStart:
            return 278;
        case failure::kTorrentUpload:
            return 281;
        case failure::kApplySettings:
            return 284;
        case failure::kRssFilterList:
            return 285;
        case failure::kTorrentSet:
            return 286;
        case failure::kUploadFileUnreadable:
            return text_id::kCannotOpenDeviceOrFile;
        default:
            return 0;  // none, torrent-stop, download-stop
    }
}

}  // namespace tandrel
