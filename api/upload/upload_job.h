#pragma once
// The list of torrents to add to one NAS and the engine that takes them there in the two steps
// the NAS wants: hand each torrent over (upload a file or give a URL), then create a task from
// what the NAS answered.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "api/request/request_kind.h"
#include "api/session/nas_session.h"
#include "api/upload/upload_item.h"

namespace tandrel {

struct ReplyRecord;

enum class UploadMode { UploadOnly = 1, UploadAndAdd = 2 };

// The add step's hook for an item whose contents the user wants to see first: the windowed
// client opens its content dialog, which sends torrent-add itself. True when the task was added.
class ContentAsker {
  public:
    virtual ~ContentAsker() = default;
    virtual bool AskContents(UploadItem& item, const std::u16string& defaultFolder) = 0;
};

class UploadJob {
  public:
    // The NAS the job adds to; null once it is gone. Asked again before every request.
    using SessionLookup = std::function<NasSession*()>;
    // How one request is run; the default is the session's RunRequest.
    using RequestRunner = std::function<RunResult(NasSession&, RequestKind, const RequestArgs&,
                                                  ReplyRecord* output, bool showErrors)>;

    struct Progress {
        int done = 0;
        int total = 0;
    };

    UploadJob(SessionLookup sessionLookup, std::u16string defaultFolder);
    UploadJob(const UploadJob&) = delete;
    UploadJob& operator=(const UploadJob&) = delete;

    // Local .torrent paths and URLs, in the order they are to be added.
    void SetItems(std::vector<std::u16string> items) { items_ = std::move(items); }
    const std::vector<std::u16string>& items() const { return items_; }
    const std::u16string& defaultFolder() const { return defaultFolder_; }
    NasSession* LookUpSession() const { return sessionLookup_ ? sessionLookup_() : nullptr; }

    // Copied into every item RunUploads creates; true at construction.
    bool checkContentsDefault() const { return checkContentsDefault_; }
    void SetCheckContentsDefault(bool check) { checkContentsDefault_ = check; }

    void SetRequestRunner(RequestRunner runner) { runner_ = std::move(runner); }

    // One result per item after RunUploads, in item order.
    std::vector<UploadItem>& results() { return results_; }
    const std::vector<UploadItem>& results() const { return results_; }

    // The first step for every item. A failed item keeps a readable name as its reference.
    void RunUploads(bool showErrors);
    // The second step for every uploaded item: `asker` for those that check contents, the
    // default add body for the others (for all of them without an asker); a refused direct add
    // shows no message. False when it stopped because the NAS is no longer connected; with
    // `showErrors` the loss of the connection is then shown.
    bool AddUploaded(bool showErrors, ContentAsker* asker);

    // The worker's whole run for `mode`, without messages or asking, on `session` looked up by
    // the caller beforehand (the lookup belongs to the caller's thread). Progress() may be read
    // from another thread meanwhile.
    void RunMode(UploadMode mode, NasSession* session);
    Progress progress() const { return {stepsDone_.load(), stepsTotal_.load()}; }

  private:
    void UploadAll(const SessionLookup& lookup, bool showErrors);
    bool AddAll(const SessionLookup& lookup, bool showErrors, ContentAsker* asker);
    RunResult Run(NasSession& session, RequestKind kind, const RequestArgs& args,
                  ReplyRecord* output, bool showErrors) const;
    void Step() { stepsDone_.fetch_add(1); }

    SessionLookup sessionLookup_;
    std::u16string defaultFolder_;
    std::vector<std::u16string> items_;
    bool checkContentsDefault_ = true;
    RequestRunner runner_;
    std::vector<UploadItem> results_;
    std::atomic<int> stepsDone_{0};
    std::atomic<int> stepsTotal_{0};
};

// Why a failed request of `kind` (torrent-upload, torrent-add-url, torrent-add) left its item
// behind; `connected`: the NAS's link after it.
UploadFailure UploadFailureOf(RequestKind kind, const RunResult& result, bool connected);

// What a failed item is called: a file's name without its folder and extension; a URL as it is.
std::u16string ReadableItemName(const std::u16string& item);
// A path's last component.
std::u16string FileNameOf(const std::u16string& path);

}  // namespace tandrel
