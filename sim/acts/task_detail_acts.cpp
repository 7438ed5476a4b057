// torrent-info ("id=N": a torrent's transfer figures and files) and torrent-set (another folder,
// and which files are wanted).

#include "sim/acts/cgi_paths.h"
#include "sim/acts/haulbay_acts.h"
#include "sim/acts/haulbay_error_codes.h"
#include "sim/acts/haulbay_reply.h"
#include "sim/acts/id_lists.h"
#include "sim/acts/task_json.h"
#include "sim/state/task_intake.h"

namespace tandrel::sim {
namespace {

// The single BitTorrent id of the body; 0 when there is none or more than one.
int OneId(const HaulbayCall& call) {
    // The result 0 serves as "no usable id", so a list that cannot be read, an empty list, several
    // ids and a lone id of 0 all end as the same bad-parameter answer in Info and Set.
    const std::optional<std::vector<int>> ids = ReadIdList(call.fields.Get("id"));
    return ids && ids->size() == 1 ? ids->front() : 0;
}

SimReply Info(const HaulbayCall& call, HaulbayWorld& world) {
    const int id = OneId(call);
    if (id == 0) {
        return FailureReply(error_code::kBadParameter);
    }
    // The lookup is made in the BitTorrent id space, so the number is matched against the ids of
    // that space alone.
    const SimTask* task = world.tasks.Find(IdSpace::BitTorrent, id);
    if (task == nullptr) {
        return FailureReply(error_code::kNotFound);
    }
    // TaskDetails fills in the task's figures but no success flag, so the flag is added here
    // before sending.
    Json::Value reply = TaskDetails(*task);
    reply["success"] = true;
    return SendJson(reply);
}

SimReply Set(const HaulbayCall& call, HaulbayWorld& world) {
    const int id = OneId(call);
    const std::optional<std::set<std::size_t>> wanted =
        ReadIndexList(call.fields.Get("file_wanted"));
    const std::optional<std::set<std::size_t>> unwanted =
        ReadIndexList(call.fields.Get("file_unwanted"));
    // All three fields are checked before SetTaskFiles runs, so a request with one unreadable
    // field changes nothing.
    if (id == 0 || !wanted || !unwanted) {
        return FailureReply(error_code::kBadParameter);
    }
    // A file cannot be both wanted and unwanted: with wanted {0, 2} and unwanted {2}, index 2 is
    // in both sets and the whole request is refused.
    for (const std::size_t index : *wanted) {
        if (unwanted->count(index) != 0) {
            return FailureReply(error_code::kBadParameter);
        }
    }
    // Find keeps a field that was not sent apart from one that was: the first reaches SetTaskFiles
    // as nullptr, the second as a pointer to its text. The pointer leads into this local, which
    // outlives the call.
    const std::optional<std::string> folder = call.fields.Find("download_dir");
    switch (SetTaskFiles(world, id, folder ? &*folder : nullptr, *wanted, *unwanted)) {
        case Intake::Done:
            return SendJson(SuccessObject());
        case Intake::NotFound:
            return FailureReply(error_code::kNotFound);
        case Intake::NoFolder:
            return FailureReply(error_code::kNoSuchFolder);
        case Intake::VolumeFull:
            return FailureReply(error_code::kVolumeFull);
        // Intake has further values that the other acts use; here they are answered as a bad
        // parameter.
        default:
            return FailureReply(error_code::kBadParameter);
    }
}

}  // namespace

void AddTaskDetailActs(ActRouter& router, HaulbayContext context) {
    AddHaulbayAct(router, context, {cgi::kDownloads, "torrent-info", "POST", BodyCoding::Ansi},
                  Info);
    AddHaulbayAct(router, context, {cgi::kDownloads, "torrent-set", "POST", BodyCoding::Ansi}, Set);
}

}  // namespace tandrel::sim
