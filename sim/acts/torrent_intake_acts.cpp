// How torrents become tasks: torrent-upload (a .torrent file) or torrent-add-url (a magnet link,
// or a .torrent link) hands a torrent to the NAS, which answers what it holds and a reference;
// torrent-add then makes the task from the reference.
//
// A .torrent link is fetched only from nas-sim itself (its /sim/torrents/ files, on its own
// loopback listener): any other link fails as a download that did not work.

#include "sim/acts/cgi_paths.h"
#include "sim/acts/haulbay_acts.h"
#include "sim/acts/haulbay_error_codes.h"
#include "sim/acts/haulbay_reply.h"
#include "sim/acts/id_lists.h"
#include "sim/acts/task_json.h"
#include "sim/acts/upload_form.h"
#include "sim/state/magnet_link.h"
#include "sim/state/task_intake.h"
#include "sim/state/utf8_text.h"
#include "sim/text/form_fields.h"

namespace tandrel::sim {
namespace {

struct Fetched {
    bool found = false;  // false: the link could not be downloaded
    std::string bytes;
};

// A link to one of nas-sim's own .torrent files.
Fetched FetchOwnTorrent(const HaulbayWorld& world, const std::string& url) {
    const std::string path = world.links.OwnPath(url);
    const std::string prefix = kServedTorrentsPath;
    const std::string suffix = ".torrent";
    if (path.size() <= prefix.size() + suffix.size() || path.rfind(prefix, 0) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return {};
    }
    const std::string name =
        PercentDecode(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()));
    const std::optional<std::string> bytes = world.torrents.FileBytes(name);
    return bytes ? Fetched{true, *bytes} : Fetched{};
}

SimReply Describe(HaulbayWorld& world, const TorrentMeta& meta, const std::string* url) {
    Json::Value reply = TorrentSummary(meta);
    reply["success"] = true;
    reply["torrent"] = world.torrents.Stage(meta);
    if (url != nullptr) {
        reply["url"] = *url;
    }
    return SendJson(reply);
}

SimReply Upload(const HaulbayCall& call, HaulbayWorld& world) {
    const std::optional<UploadedFile> file =
        FindUploadedFile(call.call.request.contentType, call.call.request.body);
    if (!file) {
        return FailureReply(error_code::kBadParameter);
    }
    TorrentMeta meta;
    std::string why;
    if (!ReadTorrentMeta(file->content, &meta, &why)) {
        return FailureReply(error_code::kNotATorrent);
    }
    return Describe(world, meta, nullptr);
}

SimReply AddUrl(const HaulbayCall& call, HaulbayWorld& world) {
    const std::string url = call.fields.Get("url");
    if (url.empty()) {
        return FailureReply(error_code::kBadParameter);
    }
    if (url.rfind("magnet:", 0) == 0) {
        MagnetLink link;
        if (!ParseMagnetLink(url, &link)) {
            return FailureReply(error_code::kTorrentUnreachable);
        }
        // Nothing but the link is known until peers send the metadata.
        Json::Value reply = SuccessObject();
        reply["url"] = url;
        reply["name"] = MetaFromMagnet(link).name;
        return SendJson(reply);
    }
    const Fetched fetched = FetchOwnTorrent(world, url);
    if (!fetched.found) {
        return FailureReply(error_code::kTorrentUnreachable);
    }
    TorrentMeta meta;
    std::string why;
    if (!ReadTorrentMeta(fetched.bytes, &meta, &why)) {
        return FailureReply(error_code::kNotATorrent);
    }
    return Describe(world, meta, &url);
}

// The torrent behind torrent-add's reference: a staged torrent, a magnet link or one of
// nas-sim's own .torrent links. Sets `code` when there is none.
std::optional<TorrentMeta> Resolve(HaulbayWorld& world, const std::string& reference, int* code) {
    *code = error_code::kUnknownTorrent;
    if (const TorrentMeta* staged = world.torrents.Staged(reference)) {
        return *staged;
    }
    MagnetLink link;
    if (ParseMagnetLink(reference, &link)) {
        return MetaFromMagnet(link);
    }
    const Fetched fetched = FetchOwnTorrent(world, reference);
    TorrentMeta meta;
    std::string why;
    if (fetched.found && ReadTorrentMeta(fetched.bytes, &meta, &why)) {
        return meta;
    }
    if (fetched.found) {
        *code = error_code::kNotATorrent;
    }
    return std::nullopt;
}

SimReply Add(const HaulbayCall& call, HaulbayWorld& world) {
    const std::string reference = call.fields.Get("torrent");
    const std::optional<bool> top =
        ReadBoolText(call.fields.Find("enable_top_queue").value_or("false"));
    const std::optional<std::set<std::size_t>> unwanted =
        ReadIndexList(call.fields.Get("file_unwanted"));
    if (reference.empty() || !top || !unwanted) {
        return FailureReply(error_code::kBadParameter);
    }
    int code = 0;
    const std::optional<TorrentMeta> meta = Resolve(world, reference, &code);
    if (!meta) {
        return FailureReply(code);
    }
    TorrentTaskRequest request;
    request.meta = &*meta;
    request.folder = call.fields.Get("download_dir");
    request.top = *top;
    request.unwanted = *unwanted;
    request.owner = call.account;
    int id = 0;
    switch (AddTorrentTask(world, request, &id)) {
        case Intake::Done: {
            Json::Value reply = SuccessObject();
            reply["id"] = id;
            return SendJson(reply);
        }
        case Intake::AlreadyListed:
            return FailureReply(error_code::kAlreadyListed);
        case Intake::VolumeFull:
            return FailureReply(error_code::kVolumeFull);
        case Intake::NoFolder:
            return FailureReply(error_code::kNoSuchFolder);
        case Intake::Full:
            return FailureReply(error_code::kTooMany);
        default:
            return FailureReply(error_code::kBadParameter);
    }
}

}  // namespace

void AddTorrentIntakeActs(ActRouter& router, HaulbayContext context) {
    HaulbayActInfo upload{cgi::kUpload, "torrent-upload", "POST", BodyCoding::Ansi};
    upload.formBody = false;
    AddHaulbayAct(router, context, upload, Upload);
    AddHaulbayAct(router, context, {cgi::kDownloads, "torrent-add-url", "POST", BodyCoding::Ansi},
                  AddUrl);
    AddHaulbayAct(router, context, {cgi::kDownloads, "torrent-add", "POST", BodyCoding::Utf8}, Add);
}

}  // namespace tandrel::sim
