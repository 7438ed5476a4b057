#pragma once
// What the link to the discovery service reports, on its dispatcher thread, one notice at a time.

#include "discovery/kernel/client_nas_record.h"

namespace tandrel {

class LinkEvents {
  public:
    virtual ~LinkEvents() = default;
    virtual void OnSearchStarting() {}  // before a search request goes out
    virtual void OnNasChanged(const ClientNasRecord&) {}
    virtual void OnNasAdded(const ClientNasRecord&) {}
    virtual void OnNasRemoved(const ClientNasRecord&) {}
    virtual void OnNasReach(const ClientNasRecord&) {}
    virtual void OnRequestFailed(const ClientNasRecord&) {}
    virtual void OnSearchDone() {}
    virtual void OnRequestResult(int /*code*/, const ClientNasRecord&) {}
    virtual void OnProgress(int /*code*/, const ClientNasRecord&) {}
};

}  // namespace tandrel
