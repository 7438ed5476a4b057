#include "api/upload/upload_job.h"

#include "api/bodies/add_bodies.h"
#include "api/session/nas_session.h"

namespace tandrel {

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

bool UploadJob::Run(NasSession& session, RequestKind kind, const RequestArgs& args,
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
            if (IsTorrentUrl(source)) {
                item.uploaded = Run(*session, RequestKind::TorrentAddUrl, args::Text{source},
                                    &item.torrent, showErrors);
            } else {
                item.uploaded =
                    Run(*session, RequestKind::TorrentUpload,
                        args::Upload{source, FileNameOf(source)}, &item.torrent, showErrors);
            }
        }
        if (!item.uploaded) item.torrent.torrent = ReadableItemName(source);
        Step();
    }
}

bool UploadJob::AddAll(const SessionLookup& lookup, bool showErrors, ContentAsker* asker) {
    for (UploadItem& item : results_) {
        if (!item.uploaded) {
            Step();
            continue;
        }
        NasSession* session = lookup();
        if (!session) return false;
        const bool ask = item.checkContents && asker;
        if (ask) {
            asker->AskContents(item, defaultFolder_);
        } else {
            // A refused add shows nothing here: the item's result tells. Only the content
            // dialog, where the user can try again, shows the NAS's reason.
            item.added =
                Run(*session, RequestKind::TorrentAdd,
                    args::Text{DefaultTorrentAddBody(defaultFolder_, item.torrent.torrent)},
                    nullptr, false);
        }
        Step();
        session = lookup();
        if (!session) return false;
        if (!session->IsConnected()) {
            // The content dialog told the user already; a direct add did not, and the user
            // would not learn why the remaining torrents were left out.
            if (showErrors && !ask) session->ReportOutcome(session->status(), 0);
            return false;
        }
    }
    return true;
}

}  // namespace tandrel
