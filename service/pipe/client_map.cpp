/*
 * Keeps the clients' notice sockets and sends notices over them. A connection is counted on Admit,
 * mapped on Register, and leaves through Unregister, Release, a failed ping or replacement by a
 * newer connection of the same id. These paths can overlap, so closing and counting down each take
 * effect once per connection. A failed write only marks the connection; Ping later removes it from
 * the map.
 */
#include "service/pipe/client_map.h"

#include <sys/socket.h>

#include "discovery/pipe/local_socket.h"

namespace tandrel::service {

ClientMap::ClientMap(RegistryMirror& mirror, TraceFn trace)
    : mirror_(mirror), trace_(std::move(trace)) {}

// The caller holds mapMutex_. A closed or already failed connection returns false without a write.
bool ClientMap::WriteLocked(ClientChannel& channel, const uint8_t* bytes, size_t size) {
    if (channel.fd < 0 || channel.failed) return false;
    if (SendWhole(channel.fd, bytes, size)) return true;
    // A client that does not take its notices in time has missed one: its link ends here, and
    // it costs no further time-outs until the next ping drops it.
    channel.failed = true;
    shutdown(channel.fd, SHUT_RDWR);
    if (trace_) trace_("[pipe] client " + std::to_string(channel.pid) + " could not be written to");
    return false;
}

void ClientMap::CloseLocked(ClientChannel& channel) {
    if (channel.fd < 0) return;
    shutdown(channel.fd, SHUT_RDWR);
    close(channel.fd);
    // With -1 here, neither a second call nor the channel's destructor closes a number that may by
    // then belong to another file.
    channel.fd = -1;
}

void ClientMap::CountDownLocked(ClientChannel& channel) {
    // Unregister is followed by Release when the session ends, and both come here; the flag makes
    // the pair subtract one, not two.
    if (!channel.counted) return;
    channel.counted = false;
    std::lock_guard<std::mutex> lock(countMutex_);
    --count_;
}

// Id 0 means every mapped client. A broadcast returns true even when some writes fail, and so does
// an id that is not mapped: only a failed write to the one named client gives false.
bool ClientMap::Notify(int32_t code, int32_t kind, const KnownNasRecord* record, int32_t clientId) {
    uint8_t bytes[kNoticeSize];
    EncodeNotice(kind, code, record, bytes);
    std::lock_guard<std::mutex> lock(mapMutex_);
    if (clientId != 0) {
        auto it = map_.find(clientId);
        return it == map_.end() || WriteLocked(*it->second, bytes, sizeof bytes);
    }
    for (auto& entry : map_)
        WriteLocked(*entry.second, bytes, sizeof bytes);
    return true;
}

// Counts the connection before it has an id; it enters the map only with Register.
void ClientMap::Admit(const std::shared_ptr<ClientChannel>& channel) {
    std::lock_guard<std::mutex> lock(mapMutex_);
    channel->counted = true;
    // countMutex_ is always the inner lock; taking the two the other way round could deadlock.
    std::lock_guard<std::mutex> countLock(countMutex_);
    ++count_;
}

bool ClientMap::SendLink(ClientChannel& channel, int32_t code) {
    uint8_t bytes[kNoticeSize];
    EncodeNotice(NOTICE_LINK, code, nullptr, bytes);
    std::lock_guard<std::mutex> lock(mapMutex_);
    return WriteLocked(channel, bytes, sizeof bytes);
}

void ClientMap::Register(int32_t clientId, const std::shared_ptr<ClientChannel>& channel,
                         const std::u16string& displayName) {
    std::lock_guard<std::mutex> lock(mapMutex_);
    // A new id creates an empty slot here. The same connection registering again skips the
    // replacement below and just has its name mirrored anew.
    std::shared_ptr<ClientChannel>& slot = map_[clientId];
    if (slot && slot != channel) {
        // The replaced connection's thread may have ended already (it stayed because it was
        // mapped): nothing else would count it down or close it.
        CountDownLocked(*slot);
        CloseLocked(*slot);
    }
    slot = channel;
    mirror_.AddClient(clientId, displayName);
    if (trace_) trace_("[pipe] client " + std::to_string(clientId) + " registered");
}

void ClientMap::Unregister(int32_t clientId, const std::shared_ptr<ClientChannel>& channel) {
    std::lock_guard<std::mutex> lock(mapMutex_);
    auto it = map_.find(clientId);
    // A connection that was replaced must not remove its successor, so the id alone is not enough
    // to erase the entry.
    if (it != map_.end() && it->second == channel) {
        CloseLocked(*channel);
        map_.erase(it);
        mirror_.RemoveClient(clientId);
    }
    CountDownLocked(*channel);
    if (trace_) trace_("[pipe] client " + std::to_string(clientId) + " unregistered");
}

void ClientMap::Release(const std::shared_ptr<ClientChannel>& channel) {
    std::lock_guard<std::mutex> lock(mapMutex_);
    // Searched by connection, as the caller passes no id. A mapped client keeps getting notices
    // after its reading thread has ended.
    for (const auto& entry : map_) {
        if (entry.second == channel) return;
    }
    CountDownLocked(*channel);
    CloseLocked(*channel);
}

void ClientMap::Ping() {
    uint8_t bytes[kNoticeSize];
    EncodeNotice(NOTICE_LINK, LINK_PING, nullptr, bytes);
    std::lock_guard<std::mutex> lock(mapMutex_);
    // Ids are gathered first, because erasing an entry inside the range loop would invalidate its
    // iterator.
    std::vector<int32_t> gone;
    for (auto& entry : map_) {
        // Also false for a connection that failed since the last ping, which is how those get
        // dropped.
        if (!WriteLocked(*entry.second, bytes, sizeof bytes)) gone.push_back(entry.first);
    }
    for (int32_t id : gone) {
        auto it = map_.find(id);
        CloseLocked(*it->second);
        CountDownLocked(*it->second);
        map_.erase(it);
        mirror_.RemoveClient(id);
        if (trace_) trace_("[pipe] client " + std::to_string(id) + " dropped");
    }
}

void ClientMap::CloseAll() {
    std::lock_guard<std::mutex> lock(mapMutex_);
    for (auto& entry : map_)
        CloseLocked(*entry.second);
    map_.clear();
}

int ClientMap::count() const {
    // Needs only the count's own lock, so a reader does not wait behind a slow write to a client.
    std::lock_guard<std::mutex> lock(countMutex_);
    return count_;
}

std::vector<int32_t> ClientMap::Ids() const {
    std::lock_guard<std::mutex> lock(mapMutex_);
    std::vector<int32_t> ids;
    for (const auto& entry : map_)
        ids.push_back(entry.first);
    return ids;
}

}  // namespace tandrel::service
