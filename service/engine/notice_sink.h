#pragma once
// Where the engine's notices go: the pipe server's client map.

#include <cstdint>

#include "discovery/pipe/pipe_messages.h"

namespace tandrel::service {

class NoticeSink {
  public:
    virtual ~NoticeSink() = default;
    // One notice to the client `clientId`, or to every client when it is 0; `record` may be
    // null. False only when that one client is known and could not be written to.
    virtual bool Notify(int32_t code, int32_t kind, const KnownNasRecord* record,
                        int32_t clientId) = 0;
};

}  // namespace tandrel::service
