// torrent-upload (24), torrent-add-url (26) and torrent-info by id text (17): what the NAS
// reports about a torrent before it is added, into the caller's AddedTorrentInfo.

#include "api/families/act_parsers.h"
#include "api/families/reply_read.h"
#include "api/families/task_records.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

using reply::Get;

// The body of torrent-add-url starts with the escaped link; a magnet link is told by its scheme.
bool IsMagnetBody(const std::u16string& body) {
    return body.starts_with(u"url=magnet");
}

void ReadFiles(const reply::Node& reply, const reply::TextDecoder& text, bool withWanted,
               std::vector<TaskFileRecord>& files) {
    reply::Node array = reply::Array(reply, "files");
    files.reserve(reply::TakenCount(array));
    reply::ForEachTaken(array, [&](std::size_t, const reply::Node& element) {
        TaskFileRecord file;
        if (const auto id = reply::Int(Get(element, "file_id"))) file.fileId = *id;
        reply::SizeText(text, Get(element, "file_size"), file.fileSize);
        text.Utf8(Get(element, "file_name"), file.fileName);
        if (withWanted) {
            if (const auto wanted = reply::Bool(Get(element, "file_wanted"))) file.wanted = *wanted;
        }
        files.push_back(std::move(file));
    });
}

}  // namespace

void ParseAddedTorrent(ApiRequest& request) {
    auto* info = dynamic_cast<AddedTorrentInfo*>(request.output);
    if (!info) return;
    const reply::TextDecoder text(request.session->settings().ansiCodePage);
    const reply::Node reply = request.transfer->replyJson.root();
    // The record describes this reply alone.
    *info = AddedTorrentInfo{};
    text.Utf8(Get(reply, "name"), info->name);
    if (request.kind == RequestKind::TorrentAddUrl && IsMagnetBody(request.body)) {
        // The link is the reference; the name, when the NAS knows one, names the row.
        text.Ansi(Get(reply, "url"), info->torrent);
        return;
    }
    const bool byIdText = request.kind == RequestKind::TorrentInfoByText;
    if (!byIdText) text.Ansi(Get(reply, "torrent"), info->torrent);
    reply::SizeText(text, Get(reply, "total_size"), info->totalSize);
    if (byIdText) text.Utf8(Get(reply, "download_dir"), info->downloadFolder);
    ReadFiles(reply, text, byIdText, info->files);
}

}  // namespace tandrel
