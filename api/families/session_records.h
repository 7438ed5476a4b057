#pragma once
// The records a session's list replies fill (task list, details, RSS, search, folders), owned by
// the session and updated in place from reply to reply.

namespace tandrel {

struct SessionRecords {};

}  // namespace tandrel
