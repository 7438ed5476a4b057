#pragma once
// The service's settings from its environment (it takes no arguments):
//   VELMORA_RUNTIME_DIR, VELMORA_REGISTRY            where its sockets, lock and registry are
//   VELMORA_DISCOVERY=off                            no discovery sockets at all
//   VELMORA_DISCOVERY_ADDRESSES=a.b.c.d[,...]|all    the local addresses it sends from
//   VELMORA_DISCOVERY_PORT=n                         the discovery UDP port (8888)
//   VELMORA_HARBORLINK_HOUSEKEEPING_MS=n             ping and exit check interval (10000)
//   VELMORA_HARBORLINK_AGING_MS=n                    a search's ageing window (1000)
//   VELMORA_HARBORLINK_PAIRING_MS=n                  wait for a client's read socket (10000)
//   VELMORA_HARBORLINK_TRACE=1                       diagnostic lines on standard error

#include <string>

#include "platform/registry/registry_path.h"
#include "service/harborlink_service.h"

namespace tandrel::service {

// False with `error` when a setting is malformed: the service then does not start rather than
// fall back to defaults (an unreadable address list must never mean "every network").
bool LoadServiceSettings(const platform::EnvLookup& env, ServiceSettings* out, std::string* error);

// "a.b.c.d, e.f.g.h" (commas or blanks) into s_addr values; "" and "all" mean every address.
bool ParseAddressList(const std::string& text, bool* all, std::vector<uint32_t>* addresses);

}  // namespace tandrel::service
