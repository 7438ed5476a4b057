// torrent-list (kind 5): the session's task list, updated in place.

#include <optional>
#include <string_view>

#include "api/families/act_parsers.h"
#include "api/families/completion.h"
#include "api/families/notifications.h"
#include "api/families/reply_read.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

enum class Field { Download, Eta, Id, Name, Owner, Percent, Position, Size, Status, Type, Upload };

// Member name to field. Runs once per member of every task, so it compares only the one
// candidate its length and first letter leave.
std::optional<Field> Classify(std::string_view name) {
    struct Candidate {
        std::string_view name;
        Field field;
    };
    auto match = [&](Candidate c) -> std::optional<Field> {
        if (name == c.name) return c.field;
        return std::nullopt;
    };
    if (name.empty()) return std::nullopt;
    switch (name.size()) {
        case 2:
            return match({"id", Field::Id});
        case 3:
            return match({"eta", Field::Eta});
        case 4:
            if (name[0] == 'n') return match({"name", Field::Name});
            if (name[0] == 's') return match({"size", Field::Size});
            return match({"type", Field::Type});
        case 5:
            return match({"owner", Field::Owner});
        case 6:
            if (name[0] == 's') return match({"status", Field::Status});
            return match({"upload", Field::Upload});
        case 7:
            return match({"percent", Field::Percent});
        case 8:
            if (name[0] == 'd') return match({"download", Field::Download});
            return match({"position", Field::Position});
        default:
            return std::nullopt;
    }
}

// BitTorrent tasks are those whose "type" is "BT" or missing (a type that is no text counts
// as missing).
bool IsBitTorrentType(const Json::Value& type) {
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!type.isString() || !type.getString(&begin, &end) || !begin) return true;
    return std::string_view(begin, static_cast<size_t>(end - begin)) == "BT";
}

void SetKey(std::int64_t id, bool bitTorrent, std::u16string& key) {
    reply::SetDecimal(id, key);
    if (!bitTorrent) key.insert(0, u"HF");
}

// Members of another type than expected leave their field as it was.
void FillTask(const Json::Value& element, const reply::TextDecoder& text, TaskRecord& task) {
    if (!element.isObject()) return;
    const Json::Value* id = nullptr;
    bool bitTorrent = true;
    const auto last = element.end();
    for (auto it = element.begin(); it != last; ++it) {
        const char* end = nullptr;
        const char* begin = it.memberName(&end);
        if (!begin) continue;
        const std::optional<Field> field =
            Classify(std::string_view(begin, static_cast<size_t>(end - begin)));
        if (!field) continue;
        const Json::Value* value = &*it;
        switch (*field) {
            case Field::Id:
                // The key follows the element's own type, which may come after the id.
                id = value;
                break;
            case Field::Type:
                bitTorrent = IsBitTorrentType(*value);
                text.Ansi(value, task.type);
                break;
            case Field::Name:
                text.Utf8(value, task.name);
                break;
            case Field::Position:
                if (const auto position = reply::Int(value)) task.position = *position;
                break;
            case Field::Eta:
                // Two forms of one value: a record reused for another task must not keep the
                // other form of the previous task's ETA.
                if (const auto eta = reply::Int(value)) {
                    task.eta = *eta;
                    task.etaText.clear();
                } else if (text.Ansi(value, task.etaText)) {
                    task.eta = 0;
                }
                break;
            case Field::Size:
                text.Ansi(value, task.size);
                break;
            case Field::Percent:
                text.Ansi(value, task.percent);
                break;
            case Field::Download:
                text.Ansi(value, task.download);
                break;
            case Field::Upload:
                text.Ansi(value, task.upload);
                break;
            case Field::Status:
                text.Ansi(value, task.status);
                break;
            case Field::Owner:
                text.Ansi(value, task.owner);
                break;
        }
    }
    if (const auto number = reply::Int(id)) SetKey(*number, bitTorrent, task.taskKey);
}

// Merges the reply into the state; returns the notification value.
int MergeTaskList(const Json::Value& reply, const reply::TextDecoder& text, TaskState& state) {
    TaskList& list = state.list;
    std::vector<TaskRecord>& tasks = list.tasks;
    list.totalDownloadSpeed = text.Ansi(reply::Get(reply, "total_download_speed"));
    list.totalUploadSpeed = text.Ansi(reply::Get(reply, "total_upload_speed"));

    const Json::Value* files = reply::Array(reply, "files");
    const std::size_t count = reply::TakenCount(files);
    int notifyValue = 0;
    if (count < tasks.size()) {
        notifyValue = 1;
        tasks.clear();
    }
    tasks.reserve(count);
    bool detailsListed = false;
    reply::ForEachTaken(files, [&](std::size_t i, const Json::Value& element) {
        if (i < tasks.size()) {
            if (tasks[i].taskKey == state.details.taskId) detailsListed = true;
        } else {
            tasks.emplace_back();
        }
        FillTask(element, text, tasks[i]);
    });
    if (notifyValue == 1 && !detailsListed && state.details.taskId.empty()) notifyValue = 2;
    return notifyValue;
}

}  // namespace

void ParseTaskList(ApiRequest& request) {
    NasSession& session = *request.session;
    const reply::TextDecoder text(session.settings().ansiCodePage);
    const Json::Value& reply = request.transfer->replyJson;
    request.notifyValue = session.records().tasks().Write(
        [&](TaskState& state) { return MergeTaskList(reply, text, state); });
    session.records().listStage().Advance();
    PostCompletion(request, notify::kTaskListReady, 0, request.notifyValue);
}

}  // namespace tandrel
