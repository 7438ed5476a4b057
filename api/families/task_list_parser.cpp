// torrent-list (kind 5): the session's task list, updated in place.

#include <algorithm>
#include <array>
#include <string_view>

#include "api/families/act_parsers.h"
#include "api/families/completion.h"
#include "api/families/notifications.h"
#include "api/families/reply_read.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

enum class Field { Download, Eta, Id, Name, Owner, Percent, Position, Size, Status, Type, Upload };

struct FieldName {
    std::string_view name;
    Field field;
};

// Sorted by name, the order the members are visited in.
constexpr std::array<FieldName, 11> kFields = {{
    {"download", Field::Download},
    {"eta", Field::Eta},
    {"id", Field::Id},
    {"name", Field::Name},
    {"owner", Field::Owner},
    {"percent", Field::Percent},
    {"position", Field::Position},
    {"size", Field::Size},
    {"status", Field::Status},
    {"type", Field::Type},
    {"upload", Field::Upload},
}};

const FieldName* FindField(std::string_view name) {
    const auto it =
        std::lower_bound(kFields.begin(), kFields.end(), name,
                         [](const FieldName& f, std::string_view n) { return f.name < n; });
    return it != kFields.end() && it->name == name ? &*it : nullptr;
}

// BitTorrent tasks are those whose "type" is "BT" or missing.
bool IsBitTorrent(const Json::Value& element) {
    const Json::Value* type = reply::Get(element, "type");
    if (!type || !type->isString()) return true;
    const char* begin = nullptr;
    const char* end = nullptr;
    return type->getString(&begin, &end) && begin &&
           std::string_view(begin, static_cast<size_t>(end - begin)) == "BT";
}

void SetKey(std::int64_t id, bool bitTorrent, std::u16string& key) {
    reply::SetDecimal(id, key);
    if (!bitTorrent) key.insert(0, u"HF");
}

// Members of another type than expected leave their field as it was.
void FillTask(const Json::Value& element, const reply::TextDecoder& text, TaskRecord& task) {
    if (!element.isObject()) return;
    // The key follows the element's own type, whatever order the members come in.
    const bool bitTorrent = IsBitTorrent(element);
    for (auto it = element.begin(); it != element.end(); ++it) {
        const char* end = nullptr;
        const char* begin = it.memberName(&end);
        if (!begin) continue;
        const FieldName* field =
            FindField(std::string_view(begin, static_cast<size_t>(end - begin)));
        if (!field) continue;
        const Json::Value* value = &*it;
        switch (field->field) {
            case Field::Id:
                if (const auto id = reply::Int(value)) SetKey(*id, bitTorrent, task.taskKey);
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
            case Field::Type:
                text.Ansi(value, task.type);
                break;
        }
    }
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
