#pragma once
// The details task as the Downloads panel wrote it into the session.

namespace tandrel {

class NasSession;

// True when the details task is a BitTorrent task (type "BT").
bool DetailsTaskIsTorrent(const NasSession& session);

}  // namespace tandrel
