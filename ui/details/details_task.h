#pragma once
// The details task as the Downloads panel wrote it into the session. Read in a file of its own
// without Qt: Qt's "slots" keyword macro would swallow the session's slots() accessor.

namespace tandrel {

class NasSession;

// True when the details task is a BitTorrent task (type "BT").
bool DetailsTaskIsTorrent(const NasSession& session);

}  // namespace tandrel
