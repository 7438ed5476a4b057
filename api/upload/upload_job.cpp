#include "api/upload/upload_job.h"

#include "api/bodies/add_bodies.h"
#include "api/request/reply_check.h"
#include "api/session/nas_session.h"

namespace tandrel {

UploadFailure UploadFailureOf(RequestKind kind, const RunResult& result, bool connected) {
    if (result.succeeded || result.cancelled) return UploadFailure::kNone;
    if (!connected) return UploadFailure::kNotConnected;
    switch (result.failureMessage) {
        case failure::kUploadFileUnreadable:
            return UploadFailure::kUnreadable;
        case failure::kTorrentAlreadyListed:
            return UploadFailure::kAlreadyTask;
        case failure::kVolumeFull:
            return UploadFailure::kVolumeFull;
        default:
            break;
    }
    // The NAS reads an uploaded file as a torrent; a file it refuses is one it could not read so.
    if (kind == RequestKind::TorrentUpload && result.failureMessage == failure::kTorrentUpload) {
        return UploadFailure::kNotATorrent;
    }
    return UploadFailure::kRefused;
}

std::u16string FileNameOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string ReadableItemName(const std::u16string& item) {
    if (IsTorrentUrl(item)) return item;
    const std::u16string name = FileNameOf(item);
    const std::size_t dot = name.find_last_of(u'.');
    // A leading dot starts a hidden name, not an extension.
    return dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
}

UploadJob::UploadJob(SessionLookup sessionLookup, std::u16string defaultFolder)
    : sessionLookup_(std::move(sessionLookup)), defaultFolder_(std::move(defaultFolder)) {}

void UploadJob::RunUploads(bool showErrors) {
    UploadAll(sessionLookup_, showErrors);
}

bool UploadJob::AddUploaded(bool showErrors, ContentAsker* asker) {
    return AddAll(sessionLookup_, showErrors, asker);
}

void UploadJob::RunMode(UploadMode mode, NasSession* session) {
    const SessionLookup pinned = [session] { return session; };
    const int items = static_cast<int>(items_.size());
    stepsDone_.store(0);
    stepsTotal_.store(mode == UploadMode::UploadAndAdd ? 2 * items : items);
    UploadAll(pinned, false);
    if (mode == UploadMode::UploadAndAdd) AddAll(pinned, false, nullptr);
    // Steps skipped by a stop still count: the run is over.
    stepsDone_.store(stepsTotal_.load());
}

RunResult UploadJob::Run(NasSession& session, RequestKind kind, const RequestArgs& args,
                         ReplyRecord* output, bool showErrors) const {
    if (runner_) return runner_(session, kind, args, output, showErrors);
    return session.RunRequest(kind, args, output, showErrors);
}

void UploadJob::UploadAll(const SessionLookup& lookup, bool showErrors) {
    for (const std::u16string& source : items_) {
        UploadItem& item = results_.emplace_back();
        item.source = source;
        item.checkContents = checkContentsDefault_;
        if (NasSession* session = lookup()) {
            const bool url = IsTorrentUrl(source);
            const RequestKind kind = url ? RequestKind::TorrentAddUrl : RequestKind::TorrentUpload;
            const RunResult uploaded =
                url ? Run(*session, kind, args::Text{source}, &item.torrent, showErrors)
                    : Run(*session, kind, args::Upload{source, FileNameOf(source)}, &item.torrent,
                          showErrors);
            item.uploaded = uploaded.succeeded;
            item.failure = UploadFailureOf(kind, uploaded, session->IsConnected());
        } else {
            item.failure = UploadFailure::kNotConnected;
        }
        if (!item.uploaded) item.torrent.torrent = ReadableItemName(source);
        Step();
    }
}

bool UploadJob::AddAll(const SessionLookup& lookup, bool showErrors, ContentAsker* asker) {
    // The uploaded items from `next` on were never tried: the NAS went away before their turn.
    const auto leftOut = [this](std::size_t next) {
        for (std::size_t i = next; i < results_.size(); ++i) {
            UploadItem& later = results_[i];
            if (later.uploaded && !later.added) later.failure = UploadFailure::kNotConnected;
        }
        return false;
    };
    for (std::size_t index = 0; index < results_.size(); ++index) {
        UploadItem& item = results_[index];
        if (!item.uploaded) {
            Step();
            continue;
        }
        NasSession* session = lookup();
        if (!session) return leftOut(index);
        const bool ask = item.checkContents && asker;
        if (ask) {
            asker->AskContents(item, defaultFolder_);
        } else {
            // A refused add shows nothing here: the item's result tells. Only the content
            // dialog, where the user can try again, shows the NAS's reason.
            const RunResult added =
                Run(*session, RequestKind::TorrentAdd,
                    args::Text{DefaultTorrentAddBody(defaultFolder_, item.torrent.torrent)},
                    nullptr, false);
            item.added = added.succeeded;
            item.failure = UploadFailureOf(RequestKind::TorrentAdd, added, session->IsConnected());
        }
        Step();
        session = lookup();
        if (!session) return leftOut(index + 1);
        if (!session->IsConnected()) {
            // The content dialog told the user already; a direct add did not, and the user
            // would not learn why the remaining torrents were left out.
            if (showErrors && !ask) session->ReportOutcome(session->status(), 0);
            return leftOut(index + 1);
        }
    }
    return true;
}

}  // namespace tandrel
