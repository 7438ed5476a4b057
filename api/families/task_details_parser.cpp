// torrent-info by task number (kind 16): the session's details of the selected task.

#include "api/families/act_parsers.h"
#include "api/families/completion.h"
#include "api/families/notifications.h"
#include "api/families/reply_read.h"
#include "api/session/nas_session.h"

namespace tandrel {
namespace {

using reply::Get;

// A number as "%d" or a string as sent.
void ReadNumberOrText(const reply::TextDecoder& text, reply::Node value, std::u16string& out) {
    // The number form is tried first; only a value that does not read as an integer goes to the
    // text decoder.
    if (const auto number = reply::Int(value)) {
        reply::SetDecimal(*number, out);
    } else {
        text.Ansi(value, out);
    }
}

// Fills the single-value members into the existing record. A member the reply lacks keeps what the
// last reply for the same task gave, which is why MergeDetails resets the record before this call
// when the task changes.
void ReadScalars(const reply::Node& reply, const reply::TextDecoder& text, TaskDetails& d) {
    text.Utf8(Get(reply, "download_dir"), d.downloadFolder);
    reply::SizeText(text, Get(reply, "total_size"), d.totalSize);
    if (const auto date = reply::Int(Get(reply, "create_date"))) {
        reply::SetDecimal(*date, d.creationDate);
    }
    ReadNumberOrText(text, Get(reply, "time_elapsed"), d.timeElapsed);
    ReadNumberOrText(text, Get(reply, "remaining_time"), d.remainingTime);
    text.Ansi(Get(reply, "downloaded"), d.downloaded);
    text.Ansi(Get(reply, "uploaded"), d.uploaded);
    text.Ansi(Get(reply, "download_speed"), d.downloadSpeed);
    text.Ansi(Get(reply, "upload_speed"), d.uploadSpeed);
    if (const auto seeds = reply::Int(Get(reply, "seeds"))) d.seeds = *seeds;
    if (const auto peers = reply::Int(Get(reply, "peers"))) d.peers = *peers;
    if (const auto ratio = reply::Real(Get(reply, "share_ratio"))) d.shareRatio = *ratio;
}

// Builds a record from scratch for a rebuilt list, so members missing from the element stay at
// their defaults: id 0, empty texts, not wanted.
TaskFileRecord ReadFile(const reply::Node& element, const reply::TextDecoder& text) {
    TaskFileRecord file;
    if (const auto id = reply::Int(Get(element, "file_id"))) file.fileId = *id;
    text.Utf8(Get(element, "file_name"), file.fileName);
    reply::SizeText(text, Get(element, "file_size"), file.fileSize);
    text.Ansi(Get(element, "file_downloaded"), file.downloaded);
    text.Ansi(Get(element, "file_percent"), file.percent);
    if (const auto wanted = reply::Bool(Get(element, "file_wanted"))) file.wanted = *wanted;
    return file;
}

// Touches only what changes while a task runs. Id, name and size stay from the rebuild, so the
// element must describe the same file as the record at that index.
void UpdateFile(const reply::Node& element, const reply::TextDecoder& text, TaskFileRecord& file) {
    text.Ansi(Get(element, "file_downloaded"), file.downloaded);
    text.Ansi(Get(element, "file_percent"), file.percent);
    if (const auto wanted = reply::Bool(Get(element, "file_wanted"))) file.wanted = *wanted;
}

// Returns whether the reply carried a file list (and so whether the host is told).
bool MergeDetails(const reply::Node& reply, const reply::TextDecoder& text,
                  const std::u16string& requested, TaskDetails& details) {
    reply::Node files = reply::Array(reply, "files");
    const std::size_t count = reply::TakenCount(files);
    // Without files the whole record is cleared, task id included, so the next reply that lists
    // files takes the rebuild path. The false result keeps ParseTaskDetails from sending a
    // message.
    if (count == 0) {
        details = TaskDetails{};
        return false;
    }
    // Another task: nothing of the previous one may linger in members this reply lacks.
    if (details.taskId != requested) details = TaskDetails{};
    details.hasFiles = true;
    ReadScalars(reply, text, details);
    // A list of another length is another list: updating it in order would drop or mismatch
    // files.
    const bool rebuild = details.taskId != requested || details.files.size() != count;
    // With 3 files stored for task 7, a reply for task 7 listing 3 files updates them in place;
    // one listing 4, or a reply for task 8, builds the list anew. The task id is stored only in
    // this branch, after the comparison that needs the old one.
    if (rebuild) {
        details.taskId = requested;
        details.files.clear();
        details.files.reserve(count);
        reply::ForEachTaken(files, [&](std::size_t, const reply::Node& element) {
            details.files.push_back(ReadFile(element, text));
        });
    } else {
        reply::ForEachTaken(files, [&](std::size_t i, const reply::Node& element) {
            // The index is valid because the stored list has exactly as many records as TakenCount
            // gave for this array.
            UpdateFile(element, text, details.files[i]);
        });
    }
    details.fileListFresh = !rebuild;
    details.firstFill = true;
    // Stays set until ParseTaskDetails has sent the completion message successfully.
    details.newData = true;
    return true;
}

}  // namespace

void ParseTaskDetails(ApiRequest& request) {
    NasSession& session = *request.session;
    const reply::TextDecoder text(session.settings().ansiCodePage);
    const reply::Node reply = request.transfer->replyJson.root();
    std::u16string requested;
    if (const auto* asked = request.argsAs<args::TaskDetails>())
        reply::SetDecimal(asked->taskId, requested);

    bool firstFill = false;
    const bool filled = session.records().tasks().Write([&](TaskState& state) {
        const bool carried = MergeDetails(reply, text, requested, state.details);
        firstFill = state.details.firstFill;
        return carried;
    });
    session.records().detailsStage().Advance();
    if (!filled) return;
    // Sent outside the lock: the window reads the records while it handles the message.
    if (SendCompletion(request, notice::DetailsReady{firstFill})) {
        session.records().tasks().Write([](TaskState& state) { state.details.newData = false; });
    }
}

}  // namespace tandrel
