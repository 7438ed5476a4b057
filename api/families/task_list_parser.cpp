// torrent-list (kind 5): the session's task list, updated in place.

#include <optional>
#include <string_view>

#include "api/families/act_parsers.h"
#include "api/families/completion.h"
#include "api/families/notifications.h"
#include "api/families/reply_document.h"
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

constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Upload) + 1;

// BitTorrent tasks are those whose "type" is "BT" or missing (a type that is no text counts
// as missing).
bool IsBitTorrentType(const reply::Node& type) {
    const std::optional<std::string_view> text = type.String();
    return !text || *text == "BT";
}

void SetKey(std::int64_t id, bool bitTorrent, std::u16string& key) {
    reply::SetDecimal(id, key);
    if (!bitTorrent) key.insert(0, u"HF");
}

// Members of another type than expected leave their field as it was. A member named twice counts
// once, with its last value, and the key follows the element's own type wherever the id stands:
// the members are gathered first and applied after.
void FillTask(const reply::Node& element, const reply::TextDecoder& text, TaskRecord& task) {
    if (!element.isObject()) return;
    reply::Node members[kFieldCount];
    reply::Cursor cursor(element);
    while (cursor.Next()) {
        if (const std::optional<Field> field = Classify(cursor.name())) {
            members[static_cast<std::size_t>(*field)] = cursor.value();
        }
    }
    auto member = [&](Field field) -> const reply::Node& {
        return members[static_cast<std::size_t>(field)];
    };
    text.Ansi(member(Field::Type), task.type);
    text.Utf8(member(Field::Name), task.name);
    if (const auto position = reply::Int(member(Field::Position))) task.position = *position;
    // Two forms of one value: a record reused for another task must not keep the other form of
    // the previous task's ETA.
    if (const auto eta = reply::Int(member(Field::Eta))) {
        task.eta = *eta;
        task.etaText.clear();
    } else if (text.Ansi(member(Field::Eta), task.etaText)) {
        task.eta = 0;
    }
    text.Ansi(member(Field::Size), task.size);
    text.Ansi(member(Field::Percent), task.percent);
    text.Ansi(member(Field::Download), task.download);
    text.Ansi(member(Field::Upload), task.upload);
    text.Ansi(member(Field::Status), task.status);
    text.Ansi(member(Field::Owner), task.owner);
    if (const auto number = reply::Int(member(Field::Id))) {
        SetKey(*number, IsBitTorrentType(member(Field::Type)), task.taskKey);
    }
}

// Merges the reply into the state; returns how the list changed. `bytes` is the reply's text:
// when the fast reader read it, a task whose element has the bytes of the last merged reply's
// element at the same place is left as it is (the merge is idempotent, so it already is what
// that element makes of it).
TaskListChange MergeTaskList(const reply::Document& document, const std::string& bytes,
                             const reply::TextDecoder& text, TaskState& state) {
    const reply::Node reply = document.root();
    TaskList& list = state.list;
    std::vector<TaskRecord>& tasks = list.tasks;
    list.totalDownloadSpeed = text.Ansi(reply::Get(reply, "total_download_speed"));
    list.totalUploadSpeed = text.Ansi(reply::Get(reply, "total_upload_speed"));

    const reply::Node files = reply::Array(reply, "files");
    const std::size_t count = reply::TakenCount(files);
    std::vector<reply::Span>& spans = state.spareSpans;
    const bool spansRead =
        document.ArraySpans(bytes, "files", spans) && spans.size() == files.Size();
    const std::vector<reply::Span>& last = state.appliedSpans;
    const bool compare = spansRead && state.spansKept;

    TaskListChange change = TaskListChange::kInPlace;
    if (count < tasks.size()) {
        change = TaskListChange::kRebuilt;
        tasks.clear();
    }
    const std::size_t before = tasks.size();
    tasks.reserve(count);
    state.changedTasks.clear();
    bool keysKept = true;
    bool detailsListed = false;
    std::u16string key;
    reply::ForEachTaken(files, [&](std::size_t i, const reply::Node& element) {
        if (i < tasks.size()) {
            if (tasks[i].taskKey == state.details.taskId) detailsListed = true;
            if (compare && i < last.size() &&
                spans[i].In(bytes) == last[i].In(state.appliedReply)) {
                return;
            }
            key = tasks[i].taskKey;
        } else {
            tasks.emplace_back();
        }
        FillTask(element, text, tasks[i]);
        state.changedTasks.push_back(static_cast<std::uint32_t>(i));
        if (i < before && tasks[i].taskKey != key) keysKept = false;
    });
    state.changesFrom = state.listGeneration;
    state.changesListed = compare && change == TaskListChange::kInPlace;
    state.keysKept = keysKept;
    state.appliedSpans.swap(spans);
    state.spansKept = spansRead;
    if (change == TaskListChange::kRebuilt && !detailsListed && state.details.taskId.empty())
        change = TaskListChange::kRebuiltNoDetails;
    return change;
}

}  // namespace

bool TaskListReplyApplied(const ApiRequest& request) {
    const std::string& query = request.transfer->url;
    const std::string& body = request.transfer->replyBody;
    return request.session->records().tasks().Read([&](const TaskState& state) {
        return !state.appliedReply.empty() && state.appliedReply == body &&
               state.appliedQuery == query;
    });
}

void ParseTaskList(ApiRequest& request) {
    NasSession& session = *request.session;
    // A repeated reply: the list already is what it would make of it, nothing shrank.
    TaskListChange change = TaskListChange::kInPlace;
    if (request.replyRepeated) {
        session.records().tasks().Write([](TaskState& state) { state.listRepeated = true; });
    } else {
        const reply::TextDecoder text(session.settings().ansiCodePage);
        const HttpTransfer& transfer = *request.transfer;
        change = session.records().tasks().Write([&](TaskState& state) {
            const TaskListChange value =
                MergeTaskList(transfer.replyJson, transfer.replyBody, text, state);
            ++state.listGeneration;
            state.listRepeated = false;
            state.appliedQuery = request.transfer->url;
            // Kept without a copy: the transfer takes the previous reply with it.
            state.appliedReply.swap(request.transfer->replyBody);
            return value;
        });
    }
    session.records().listStage().Advance();
    PostCompletion(request, notice::TaskListReady{change});
}

}  // namespace tandrel
