#pragma once
// The records a session's list replies fill (task list, details, RSS, search, folders), owned by
// the session and updated in place from reply to reply.
//
// Request threads write them while the UI reads them: each group sits behind its own lock
// (Guarded), and the stage counters tell a window when a reply is there to apply.

#include <atomic>

#include "api/families/folder_records.h"
#include "api/families/guarded.h"
#include "api/families/pref_records.h"
#include "api/families/refresh_stage.h"
#include "api/families/rss_records.h"
#include "api/families/search_records.h"
#include "api/families/task_records.h"

namespace tandrel {

// The weekly schedule as last read from the NAS or written to it (the Speed tab draws its
// limits); `known` stays false until a complete schedule was seen.
struct KnownSchedule {
    bool known = false;
    ScheduleRecord schedule;
};

class SessionRecords {
  public:
    Guarded<TaskState>& tasks() { return tasks_; }
    const Guarded<TaskState>& tasks() const { return tasks_; }
    Guarded<RssState>& rss() { return rss_; }
    const Guarded<RssState>& rss() const { return rss_; }
    Guarded<SearchState>& search() { return search_; }
    const Guarded<SearchState>& search() const { return search_; }
    Guarded<FolderState>& folders() { return folders_; }
    Guarded<KnownSchedule>& schedule() { return schedule_; }
    const Guarded<KnownSchedule>& schedule() const { return schedule_; }
    const Guarded<FolderState>& folders() const { return folders_; }

    StageCounter& listStage() { return listStage_; }
    StageCounter& detailsStage() { return detailsStage_; }
    StageCounter& feedStage() { return feedStage_; }

    // Set by the search window before it posts an index request; cleared when that request ends.
    bool indexPending() const { return indexPending_.load(); }
    void SetIndexPending(bool pending) { indexPending_.store(pending); }

  private:
    Guarded<TaskState> tasks_;
    Guarded<RssState> rss_;
    Guarded<SearchState> search_;
    Guarded<FolderState> folders_;
    Guarded<KnownSchedule> schedule_;
    StageCounter listStage_;
    StageCounter detailsStage_;
    StageCounter feedStage_;
    std::atomic<bool> indexPending_{false};
};

}  // namespace tandrel
