#pragma once
// The registered clients, mirrored in the registry for other programs to see:
// "SOFTWARE\VELMORA\Harborlink\Runtime Environment\<client id>" with "DisplayName". Failures are
// ignored: the service never reads it back.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/registry/registry_store.h"

namespace tandrel::service {

inline constexpr std::u16string_view kRuntimeEnvironmentKey =
    u"SOFTWARE\\VELMORA\\Harborlink\\Runtime Environment";

class RegistryMirror {
  public:
    // `path` empty: no mirror at all.
    explicit RegistryMirror(const std::string& path);

    // Removes what an earlier run left and creates the key again, empty.
    void Reset();
    void AddClient(int32_t clientId, std::u16string_view displayName);
    void RemoveClient(int32_t clientId);

    static std::u16string ClientKey(int32_t clientId);

  private:
    std::unique_ptr<platform::RegistryStore> store_;
};

}  // namespace tandrel::service
