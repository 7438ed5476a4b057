/*
 * Copies client registrations into a registry store, one subkey per client id. The constructor
 * opens the store once, and without one Reset, AddClient and RemoveClient do nothing. Reset drops
 * the whole tree, so it has to run before the first AddClient.
 */
#include "service/pipe/registry_mirror.h"

namespace tandrel::service {

RegistryMirror::RegistryMirror(const std::string& path) {
    if (path.empty()) return;
    platform::RegistryStore::Options options;
    // Written under the client-map lock: a store held by another program must not stall it long.
    options.busyTimeout = std::chrono::milliseconds(1000);
    store_ = platform::RegistryStore::Open(path, options).store;
}

std::u16string RegistryMirror::ClientKey(int32_t clientId) {
    std::u16string key(kRuntimeEnvironmentKey);
    key += u'\\';
    // Decimal digits and the minus sign are ASCII, so widening each char gives valid UTF-16: id 12
    // ends the key in "12".
    for (char c : std::to_string(clientId))
        key.push_back(static_cast<char16_t>(c));
    return key;
}

void RegistryMirror::Reset() {
    if (!store_) return;
    store_->DeleteTree(kRuntimeEnvironmentKey);
    store_->CreateKey(kRuntimeEnvironmentKey);
}

void RegistryMirror::AddClient(int32_t clientId, std::u16string_view displayName) {
    if (!store_) return;
    const std::u16string key = ClientKey(clientId);
    if (store_->CreateKey(key) == platform::RegStatus::kOk) {
        store_->SetString(key, u"DisplayName", displayName);
    }
}

void RegistryMirror::RemoveClient(int32_t clientId) {
    if (store_) store_->DeleteTree(ClientKey(clientId));
}

}  // namespace tandrel::service
