#pragma once
// Names the discovery service and its clients agree on, inside the per-user runtime folder.

namespace tandrel {

// The service writes notices here; a client connects it first.
inline constexpr const char* kServiceWriteSocket = "HarborlinkWrite";
// The service reads client messages here.
inline constexpr const char* kServiceReadSocket = "HarborlinkRead";
// Held by the running service: one per user (per runtime folder).
inline constexpr const char* kServiceLockName = "Harborlink_{0206C09C-E825-4d5b-9FED-5856455006C9}";

}  // namespace tandrel
