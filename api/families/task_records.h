#pragma once
// Records of the task acts: the task list, the details of one task, and what the NAS reports
// about a torrent just uploaded or added by URL.

#include <cstdint>
#include <string>
#include <vector>

#include "api/families/reply_spans.h"
#include "api/request/api_request.h"

namespace tandrel {

// One task of the list. Texts "as sent" come in the system code page; the name in UTF-8.
struct TaskRecord {
    std::u16string taskKey;  // "%d" for BitTorrent tasks, "HF%d" for HTTP and FTP tasks
    std::u16string name;
    std::int64_t position = 0;
    std::u16string size;
    std::u16string percent;
    std::u16string download;
    std::u16string upload;
    std::int64_t eta = 0;    // "eta" sent as a number
    std::u16string etaText;  // "eta" sent as a text; what the list shows
    std::u16string status;
    std::u16string owner;
    std::u16string type;

    bool operator==(const TaskRecord&) const = default;
};

// The session's task list, updated in place from reply to reply; its size is the number of
// tasks of the last reply.
struct TaskList {
    std::vector<TaskRecord> tasks;
    std::u16string totalDownloadSpeed;
    std::u16string totalUploadSpeed;
};

struct TaskFileRecord {
    std::int64_t fileId = 0;
    std::u16string fileName;  // may hold a folder path ("dir/file")
    std::u16string fileSize;
    std::u16string downloaded;
    std::u16string percent;
    bool wanted = false;

    bool operator==(const TaskFileRecord&) const = default;
};

// The task shown in the details sheet.
struct TaskDetails {
    std::u16string taskId;  // the task number "%d" the file list belongs to; empty when cleared
    std::u16string downloadFolder;
    std::u16string totalSize;
    std::u16string creationDate;
    std::u16string timeElapsed;
    std::u16string remainingTime;
    std::u16string downloaded;
    std::u16string uploaded;
    std::int64_t seeds = 0;
    std::int64_t peers = 0;
    double shareRatio = 0;
    std::u16string downloadSpeed;
    std::u16string uploadSpeed;
    bool newData = false;        // filled since the last completion message
    bool hasFiles = false;       // the last reply listed files
    bool firstFill = false;      // the last reply carried a file list (the message's wParam)
    bool fileListFresh = false;  // false: the file list was rebuilt; true: updated in place
    std::vector<TaskFileRecord> files;
};

// Both task records, under one lock: the list parser checks whether the details task is still
// listed.
struct TaskState {
    TaskList list;
    TaskDetails details;
    // The reply the list was last merged from, and the request URL it answered (which holds
    // the filter and sort): the same bytes for the same question again would merge to the same
    // list. The session's code page never changes.
    std::string appliedQuery;
    std::string appliedReply;
    // Counts the merges into `list`; `listRepeated`: the last reply repeated the applied one, so
    // a reader that saw this generation has seen this list.
    std::uint64_t listGeneration = 0;
    bool listRepeated = false;
    // Where each task's element stands in `appliedReply`, when the fast reader read it: the next
    // merge reads only the elements whose bytes differ from those at the same place.
    std::vector<reply::Span> appliedSpans;
    bool spansKept = false;
    std::vector<reply::Span> spareSpans;  // the next reply's, kept for its storage
    // What the last merge changed, when it can tell (`changesListed`): the places whose task may
    // differ from generation `changesFrom`, appended ones included; every other place holds the
    // same record. `keysKept`: no task of that generation's places changed its key.
    std::vector<std::uint32_t> changedTasks;
    std::uint64_t changesFrom = 0;
    bool changesListed = false;
    bool keysKept = false;
};

// The caller's record for torrent-upload (24), torrent-add-url (26) and torrent-info by id
// text (17).
struct AddedTorrentInfo : ReplyRecord {
    std::u16string name;
    std::u16string torrent;  // for a magnet link: the reply's "url"
    std::u16string totalSize;
    std::u16string downloadFolder;      // torrent-info only
    std::vector<TaskFileRecord> files;  // id, name, size; wanted for torrent-info only
};

}  // namespace tandrel
