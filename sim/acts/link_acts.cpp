// download-add: a list of HTTP, HTTPS and FTP links (and their wrapped forms), one per line,
// saved to one folder, with optional credentials. Lines the NAS cannot use are left out; a list
// without any usable line, or one that does not fit on the volume, adds nothing.

#include "sim/acts/cgi_paths.h"
#include "sim/acts/haulbay_acts.h"
#include "sim/acts/haulbay_error_codes.h"
#include "sim/acts/haulbay_reply.h"
#include "sim/state/link_decoding.h"
#include "sim/state/task_intake.h"

namespace tandrel::sim {
namespace {

constexpr std::size_t kMostLines = 1000;

std::vector<std::string> UsableLinks(const std::string& text) {
    std::vector<std::string> links;
    std::size_t start = 0;
    while (start < text.size() && links.size() < kMostLines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (const std::optional<std::string> link = ResolveDownloadLink(line)) {
            links.push_back(*link);
        }
        start = end + 1;
    }
    return links;
}

SimReply AddLinks(const HaulbayCall& call, HaulbayWorld& world) {
    const std::optional<bool> auth =
        ReadBoolText(call.fields.Find("auth_enabled").value_or("false"));
    const std::vector<std::string> links = UsableLinks(call.fields.Get("url"));
    if (!auth || links.empty()) {
        return FailureReply(error_code::kBadParameter);
    }
    const std::string folder = call.fields.Get("save_to");
    std::vector<int> added;
    for (const std::string& link : links) {
        LinkTaskRequest request;
        request.link = link;
        request.folder = folder;
        request.owner = call.account;
        request.account = *auth ? call.fields.Get("auth_account") : "";
        int id = 0;
        const Intake outcome = AddLinkTask(world, request, &id);
        if (outcome != Intake::Done) {
            for (const int undo : added) {
                RemoveTask(world, IdSpace::HttpFtp, undo, true);
            }
            return FailureReply(outcome == Intake::NoFolder     ? error_code::kNoSuchFolder
                                : outcome == Intake::VolumeFull ? error_code::kVolumeFull
                                                                : error_code::kTooMany);
        }
        added.push_back(id);
    }
    Json::Value reply = SuccessObject();
    reply["count"] = static_cast<Json::UInt>(added.size());
    return SendJson(reply);
}

}  // namespace

void AddLinkActs(ActRouter& router, HaulbayContext context) {
    AddHaulbayAct(router, context, {cgi::kDownloads, "download-add", "POST", BodyCoding::Utf8},
                  AddLinks);
}

}  // namespace tandrel::sim
