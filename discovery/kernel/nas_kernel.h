#pragma once
// The client's view of the NAS units the discovery service reports: it owns the link to the
// service, keeps the list, answers the windows' queries and tells one window of each change.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/kernel/client_nas_record.h"
#include "discovery/link/link_events.h"
#include "discovery/link/pipe_client.h"
#include "discovery/rows/nas_list_rows.h"

namespace tandrel {

class CNasKernel : public LinkEvents {
  public:
    // (event 0 changed, 1 added, 2 removed, 3 reachability, 4 request refused, 5 search done;
    //  the NAS key, empty for 5)
    using NasCallback = std::function<void(int event, const std::u16string& key)>;
    // (code, NAS key, param9, param10)
    using ResultCallback =
        std::function<void(int code, const std::u16string& key, const std::u16string& param9,
                           const std::u16string& param10)>;
    // (code, step)
    using ProgressCallback = std::function<void(int code, int step)>;

    explicit CNasKernel(LinkSettings settings = {});
    ~CNasKernel() override;  // Shutdown
    CNasKernel(const CNasKernel&) = delete;
    CNasKernel& operator=(const CNasKernel&) = delete;

    // Starts the link in the background (the service, its sockets, registration).
    void Initialize();
    void Shutdown();
    PipeClient& link() { return link_; }

    // The callbacks run on the link's dispatcher thread, after the list changed and outside its
    // lock. A routine just replaced may still be finishing a call on that thread, so whatever it
    // uses must outlive that call. The last routine installed receives the events.
    bool SetNasCallback(NasCallback callback);
    // The routine installed now, so that a window that installs its own can put it back.
    NasCallback nasCallback() const;
    bool SetResultCallback(ResultCallback callback);
    bool SetProgressCallback(ProgressCallback callback);

    // Empties the list and asks the service for a search.
    void Search();

    // Queries; an index out of range gives "" or -1 (property numbers: nas_queries.h). Keys are
    // compared exactly; a key with characters beyond one byte matches nothing.
    int FindNas(std::u16string_view key) const;
    int FindNas(std::string_view key) const;
    int GetNasCount() const;
    std::string GetNasText(int index, int property) const;
    int GetNasValue(int index, int property) const;
    int GetInterfaceCount(int index, int kind) const;
    std::string GetInterfaceText(int index, int number, int property, int kind) const;
    int GetInterfaceValue(int index, int number, int property, int kind) const;

    // A copy of one record, for work that needs several properties of the same state.
    bool CopyNas(int index, ClientNasRecord* out) const;
    // The list rows of the NAS with `key` (empty when it is not listed).
    std::vector<NasListRow> ListRows(std::string_view key) const;

    // Link events (dispatcher thread).
    void OnSearchStarting() override;
    void OnNasChanged(const ClientNasRecord& record) override;
    void OnNasAdded(const ClientNasRecord& record) override;
    void OnNasRemoved(const ClientNasRecord& record) override;
    void OnNasReach(const ClientNasRecord& record) override;
    void OnRequestFailed(const ClientNasRecord& record) override;
    void OnSearchDone() override;
    void OnRequestResult(int code, const ClientNasRecord& record) override;
    void OnProgress(int code, const ClientNasRecord& record) override;

    // The step a progress notice stands for, from the request flags of its record.
    static int ProgressStep(int code, uint32_t requestFlags);

  private:
    int FindLocked(std::string_view key) const;
    bool ReplaceIfListed(const ClientNasRecord& record);
    void TellNas(int event, const char* key);

    mutable std::mutex listMutex_;
    std::vector<ClientNasRecord> list_;

    mutable std::mutex callbackMutex_;
    NasCallback nasCallback_;
    ResultCallback resultCallback_;
    ProgressCallback progressCallback_;

    LinkSettings settings_;
    PipeClient link_;  // last: it stops before the list and callbacks go
};

}  // namespace tandrel
