#pragma once
// The registered clients (client id -> notice socket), the count of connected clients, and the
// delivery of notices. One lock guards the map and every write to a client, so notices to one
// client never interleave; the count has its own lock, taken inside the map's when both are
// needed.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "service/engine/engine_settings.h"
#include "service/engine/notice_sink.h"
#include "service/pipe/client_channel.h"
#include "service/pipe/registry_mirror.h"

namespace tandrel::service {

class ClientMap : public NoticeSink {
  public:
    ClientMap(RegistryMirror& mirror, TraceFn trace);

    bool Notify(int32_t code, int32_t kind, const KnownNasRecord* record,
                int32_t clientId) override;

    // A new connection counts as a client until it is dropped.
    void Admit(const std::shared_ptr<ClientChannel>& channel);
    // A link notice on a connection that may not be registered yet.
    bool SendLink(ClientChannel& channel, int32_t code);
    // Maps `clientId` to this connection and mirrors it. An earlier connection of that id is
    // counted down and closed.
    void Register(int32_t clientId, const std::shared_ptr<ClientChannel>& channel,
                  const std::u16string& displayName);
    // The connection `channel` unregisters: it leaves the map if it is the one mapped to
    // `clientId`, and is counted down either way.
    void Unregister(int32_t clientId, const std::shared_ptr<ClientChannel>& channel);
    // The connection's thread ends. A connection that is not in the map is counted down and
    // closed now; a mapped one stays until a ping fails.
    void Release(const std::shared_ptr<ClientChannel>& channel);
    // Pings every client; those that cannot be written to are dropped.
    void Ping();
    // Shutting down: every connection is closed.
    void CloseAll();

    int count() const;
    std::vector<int32_t> Ids() const;

  private:
    bool WriteLocked(ClientChannel& channel, const uint8_t* bytes, size_t size);
    void CountDownLocked(ClientChannel& channel);
    static void CloseLocked(ClientChannel& channel);

    RegistryMirror& mirror_;
    TraceFn trace_;
    mutable std::mutex mapMutex_;
    std::map<int32_t, std::shared_ptr<ClientChannel>> map_;
    mutable std::mutex countMutex_;
    int count_ = 0;
};

}  // namespace tandrel::service
